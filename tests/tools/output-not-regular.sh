#!/usr/bin/env bash
# output-not-regular: the project tools never delete, rename over or write through an output
# path that exists as something other than a regular file, and replace a link of that name
# instead of writing into what it names. prj-upgrade, prj-roundtrip, prj-save-old,
# lib-roundtrip and the Export Data writer of sim-view (export=) are each given as OUT, made
# in a scratch folder:
#   a FIFO, a socket and (run as root, where mknod works) a character device node: each
#   must end with status 1 and "Not a regular file" naming OUT, without waiting on the FIFO,
#   leave OUT in place of the same kind, and leave nothing of its own beside it;
#   a symbolic link to a file "target": the status of the same command with a plain OUT; on
#   success OUT is now a regular file, on failure still the link; target as it was.
# (Never the system's own /dev/null: the nodes of the scratch folder stand in for it.)
#   $1 prj-upgrade, $2 prj-roundtrip, $3 prj-save-old, $4 the tests folder, $5 lib-roundtrip,
#   $6 sim-view, $7 norvel-x (the engine makes the SIM file that sim-view exports).
set -u
abs() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
UPGRADE=$(abs "$1")
ROUNDTRIP=$(abs "$2")
SAVEOLD=$(abs "$3")
TESTS=$(cd "$4" && pwd)
LIBROUND=$(abs "$5")
SIMVIEW=$(abs "$6")
ENGINE=$(abs "$7")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-outkind.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
FAILS=0
PASSES=0
fail() { echo "FAIL: $*"; FAILS=$((FAILS + 1)); }

# The results sim-view exports: a steady run of a one-zone project.
mkdir sim && cp "$TESTS/e2e/steady-one-zone-fan.prj" sim/fan.prj
(cd sim && "$ENGINE" fan.prj >run.out 2>&1) || fail "the engine did not run the sim-view project: $(tail -c 300 sim/run.out)"

kinds=(fifo socket link)
if [ "$(id -u)" = 0 ] && mknod probe-node c 1 3 2>/dev/null; then
  rm -f probe-node
  kinds+=(device)
else
  echo "SKIP: the device node cases (not root, or no mknod here)"
fi
# make KIND: OUT of that kind in the current folder
make_out() {
  case $1 in
    fifo) mkfifo out ;;
    device) mknod out c 1 3 ;;
    socket) python3 -c 'import socket; socket.socket(socket.AF_UNIX).bind("out")' ;;
    link) echo "the file the link names" >target && ln -s target out ;;
  esac
}
is_kind() {
  case $1 in
    fifo) test -p out ;;
    device) test -c out ;;
    socket) test -S out ;;
  esac
}

# tool | command line after the tool (OUT stands for the output path)
cases=(
  "upgrade|old.prj OUT"
  "roundtrip|in.prj OUT"
  "save-old|3.0 in.prj OUT"
  "save-old|2.1 in.prj OUT"
  "lib-roundtrip|3 in.LB3 OUT"
  "sim-view|fan.prj export=zones OUT"
)
for kind in "${kinds[@]}"; do
  for c in "${cases[@]}"; do
    tool=${c%%|*}
    args=${c#*|}
    rm -rf case && mkdir case && cd case || exit 1
    cp "$TESTS/fixtures/upgrade-3.3.prj" old.prj
    cp "$TESTS/fixtures/small.prj" in.prj
    cp "$TESTS/fixtures/library/airflow.LB3" in.LB3
    cp ../sim/fan.prj ../sim/fan.sim . 2>/dev/null
    make_out "$kind"
    case $tool in
      upgrade) prog=$UPGRADE ;;
      roundtrip) prog=$ROUNDTRIP ;;
      save-old) prog=$SAVEOLD ;;
      lib-roundtrip) prog=$LIBROUND ;;
      sim-view) prog=$SIMVIEW ;;
    esac
    # A tool that opened the FIFO would wait for a reader: the time limit ends it.
    # shellcheck disable=SC2086
    timeout 60 "$prog" ${args//OUT/out} >run.out 2>run.err
    st=$?
    name="$tool ${args//OUT/out} ($kind)"
    left=$(ls | grep -v -x -e old.prj -e in.prj -e in.LB3 -e fan.prj -e fan.sim -e out -e target -e run.out -e run.err \
      -e 'old_3.3.bkp' | tr '\n' ' ')
    if [ "$kind" = link ]; then
      # The status the same command has with a plain OUT (a save that refuses the project
      # writes nothing either way: the link then stays as it was).
      # shellcheck disable=SC2086
      timeout 60 "$prog" ${args//OUT/plain} >plain.out 2>plain.err
      plain=$?
      rm -f plain plain.out plain.err
      if [ "$st" != "$plain" ]; then
        fail "$name: status $st, with a plain file $plain: $(head -c 300 run.err)"
      elif [ "$st" != 0 ]; then
        if [ ! -L out ] || [ "$(cat target)" != "the file the link names" ]; then
          fail "$name: a refused write changed the link or its target"
        else
          PASSES=$((PASSES + 1))
        fi
      elif [ -L out ] || [ ! -f out ] || [ ! -s out ]; then
        fail "$name: out was not replaced by the written file"
      elif [ "$(cat target)" != "the file the link names" ]; then
        fail "$name: written through the link into its target"
      elif [ -n "$left" ]; then
        fail "$name: left beside OUT: $left"
      else
        PASSES=$((PASSES + 1))
      fi
    elif [ "$st" != 1 ]; then
      fail "$name: status $st, expected 1: $(head -c 300 run.err)"
    elif ! grep -q "Not a regular file.*out" run.err run.out; then
      fail "$name: no message naming out: $(head -c 300 run.err)"
    elif ! is_kind "$kind"; then
      fail "$name: out is no longer a $kind"
    elif [ -n "$left" ]; then
      fail "$name: left beside OUT: $left"
    else
      PASSES=$((PASSES + 1))
    fi
    cd "$WORK" || exit 1
  done
done
echo "$PASSES passed, $FAILS failed"
[ "$FAILS" = 0 ]
