#!/usr/bin/env bash
# same-results: runs two builds over every project of the tree (examples, tests/e2e,
# tests/fixtures) and compares what they write, byte for byte. For a change that must not
# alter any result (a faster reader, a faster solver set-up): run it with the build before
# and the build after.
#   scripts/same-results.sh BEFORE_BIN_DIR AFTER_BIN_DIR [WORK_DIR]
# A BIN_DIR holds norvel-x and, when present, prj-roundtrip and prj-upgrade (a native build
# directory: build/native, the two tools under tests/). For each project:
#   - norvel-x PROJECT: every file the run writes (SIM, logs, reports) and its exit status;
#   - norvel-x -t PROJECT (input test: every character the reader consumes is echoed into
#     the log) in a copy of the tree of its own;
#   - prj-roundtrip PROJECT OUT, and prj-upgrade for the old versions of tests/fixtures.
# Both builds run in the same folder (WORK/cur, moved to WORK/before and WORK/after), so
# that paths in the logs agree. Left out are only what holds a clock or a random name: the
# "Time to compute airflows" line, dates, the CFD report's time, elapsed times, and the
# upgrade's temporary file names; and the source line that a report names ("(file
# nxt-stream, line 411)"), which moves with any edit of that source. Prints the differing files; exit status 0 when there are
# none.
set -u
if [ $# -lt 2 ]; then
  echo "usage: $0 BEFORE_BIN_DIR AFTER_BIN_DIR [WORK_DIR]" >&2
  exit 2
fi
TREE=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
WORK=${3:-$(mktemp -d "${TMPDIR:-/tmp}/nv-same.XXXXXX")}
mkdir -p "$WORK"

tool() {   # tool BIN_DIR NAME: the program's path, or nothing
  for p in "$1/$2" "$1/tests/$2"; do
    if [ -x "$p" ]; then
      echo "$(cd "$(dirname "$p")" && pwd)/$(basename "$p")"
      return
    fi
  done
}

# run_all BIN_DIR OUT: every program over a fresh copy of the project folders.
run_all() {
  local bin=$1 out=$2
  local engine roundtrip upgrade p t
  # The programs too run from one place: the logs name them.
  rm -rf "$WORK/bin"
  mkdir -p "$WORK/bin"
  for t in norvel-x prj-roundtrip prj-upgrade; do
    p=$(tool "$bin" $t)
    [ -n "$p" ] && cp "$p" "$WORK/bin/"
  done
  engine=$(tool "$WORK/bin" norvel-x)
  roundtrip=$(tool "$WORK/bin" prj-roundtrip)
  upgrade=$(tool "$WORK/bin" prj-upgrade)
  [ -n "$engine" ] || { echo "no norvel-x in $bin" >&2; exit 2; }
  local final=$out
  out=$WORK/cur
  rm -rf "$out" "$final"
  mkdir -p "$out/src"
  cp -r "$TREE/examples" "$TREE/tests/e2e" "$TREE/tests/fixtures" "$out/src/"
  for kind in run test; do
    mkdir -p "$out/$kind"
    cp -r "$out"/src/* "$out/$kind/"
    (cd "$out/$kind" && find . -name '*.prj' | sort) | while read -r prj; do
      local dir name opts=()
      dir=$out/$kind/$(dirname "$prj")
      name=$(basename "$prj")
      [ "$kind" = test ] && opts=(-t)
      (cd "$dir" && timeout 600 "$engine" "$name" "${opts[@]}" </dev/null >"$name.$kind.stdout" 2>"$name.$kind.stderr"
       echo "exit $?" >"$name.$kind.status")
    done
  done
  if [ -n "$roundtrip" ]; then
    mkdir -p "$out/roundtrip"
    # From a copy: an old version read by the editor's reader leaves a backup beside it.
    cp -r "$out/src" "$out/roundtrip-src"
    (cd "$out/roundtrip-src" && find . -name '*.prj' | sort) | while read -r prj; do
      local o
      o=$out/roundtrip/$(echo "${prj#./}" | tr / _)
      (cd "$out/roundtrip" && timeout 120 "$roundtrip" "$out/roundtrip-src/$prj" "$o" </dev/null >"$o.stdout" 2>"$o.stderr"
       echo "exit $?" >"$o.status")
    done
  fi
  if [ -n "$upgrade" ]; then
    mkdir -p "$out/upgrade"
    cp "$out"/src/fixtures/upgrade-*.prj "$out/upgrade/"
    for old in "$out"/upgrade/upgrade-*.prj; do
      (cd "$out/upgrade" && timeout 120 "$upgrade" "$old" "$old.new" </dev/null >"$old.stdout" 2>"$old.stderr"
       echo "exit $?" >"$old.status")
    done
  fi
  # Clocks and random names.
  find "$out" -type f \( -name '*.xlog' -o -name '*.stdout' -o -name '*.stderr' -o -name '*.log' -o -name '*.ret' \) -print0 |
    xargs -0 -r sed -i -E -e '/Time to compute airflows|[Ee]lapsed|CPU time|seconds? used/d' \
      -e 's/(Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) +[0-9]+ [0-9:]+ [0-9]{4}/<date>/g' \
      -e 's/Time:[0-9.e+-]+\(minutes\)/Time:<t>(minutes)/' -e 's/-[0-9a-f]{8}-([0-9]+)\.tmp/-<random>-\1.tmp/g' \
      -e 's/\((file [^,()]+), line [0-9]+\)/(\1, line _)/g'
  mv "$out" "$final"
}

run_all "$1" "$WORK/before"
run_all "$2" "$WORK/after"
n=$(find "$WORK/after" -type f | wc -l)
if diff -rq "$WORK/before" "$WORK/after"; then
  echo "same-results: $n files, all byte-identical ($WORK)"
  exit 0
fi
echo "same-results: files differ ($WORK)"
exit 1
