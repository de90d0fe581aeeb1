#!/usr/bin/env bash
# output-not-regular: the project tools never delete, rename over or write through an output
# path that exists as something other than a regular file. prj-upgrade, prj-roundtrip and
# prj-save-old are each given as OUT a FIFO and (run as root) a character device node, both
# made in a scratch folder: each must end with status 1 and a message naming OUT, leave
# OUT in place of the same kind, and leave nothing of its own beside it. (Never the
# system's own /dev/null: a device node of the scratch folder stands in for it.)
#   $1 prj-upgrade, $2 prj-roundtrip, $3 prj-save-old, $4 the tests folder.
set -u
UPGRADE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
ROUNDTRIP=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
SAVEOLD=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
TESTS=$(cd "$4" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-outkind.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
FAILS=0
PASSES=0
fail() { echo "FAIL: $*"; FAILS=$((FAILS + 1)); }

kinds=(fifo)
if [ "$(id -u)" = 0 ] && mknod probe-node c 1 3 2>/dev/null; then
  rm -f probe-node
  kinds+=(device)
else
  echo "SKIP: the device node cases (not root, or no mknod here)"
fi

# tool | command line after the tool (OUT stands for the output path)
cases=(
  "upgrade|old.prj OUT"
  "roundtrip|in.prj OUT"
  "save-old|3.0 in.prj OUT"
  "save-old|2.1 in.prj OUT"
)
for kind in "${kinds[@]}"; do
  for c in "${cases[@]}"; do
    tool=${c%%|*}
    args=${c#*|}
    rm -rf case && mkdir case && cd case || exit 1
    cp "$TESTS/fixtures/upgrade-3.3.prj" old.prj
    cp "$TESTS/fixtures/small.prj" in.prj
    if [ "$kind" = fifo ]; then mkfifo out; test_kind=(-p); else mknod out c 1 3; test_kind=(-c); fi
    case $tool in
      upgrade) prog=$UPGRADE ;;
      roundtrip) prog=$ROUNDTRIP ;;
      save-old) prog=$SAVEOLD ;;
    esac
    # A tool that opened the FIFO would wait for a reader: the time limit ends it.
    # shellcheck disable=SC2086
    timeout 60 "$prog" ${args//OUT/out} >run.out 2>run.err
    st=$?
    name="$tool ${args//OUT/out} ($kind)"
    if [ "$st" != 1 ]; then
      fail "$name: status $st, expected 1: $(head -c 300 run.err)"
    elif ! grep -q "Not a regular file.*out" run.err run.out; then
      fail "$name: no message naming out: $(head -c 300 run.err)"
    elif ! test "${test_kind[@]}" out; then
      fail "$name: out is no longer a $kind"
    else
      left=$(ls | grep -v -x -e old.prj -e in.prj -e out -e run.out -e run.err -e 'old_3.3.bkp' | tr '\n' ' ')
      if [ -n "$left" ]; then fail "$name: left beside OUT: $left"; else PASSES=$((PASSES + 1)); fi
    fi
    cd "$WORK" || exit 1
  done
done
echo "$PASSES passed, $FAILS failed"
[ "$FAILS" = 0 ]
