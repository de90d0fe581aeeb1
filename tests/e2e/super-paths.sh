#!/usr/bin/env bash
# super-paths: a project as the editor saves a path on a super airflow element: the path
# (element Trio, 1 m up, from the ambient into Room1) followed by one plain path per
# sub-element of Trio in its order, each with the parent's zones and direction, the
# sub-element's element and the parent's height plus the sub-element's offset (0, 0.5 and
# 1 m: 1, 1.5 and 2 m), no icon. The engine's input test accepts it.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" super-paths
cp "$HERE/../fixtures/paths/super-three.prj" three.prj

input_test() {   # NAME: 0 when the engine's input test completes
  "${RUNNER[@]}" "$ENGINE" "$1.prj" -t </dev/null >"$1.out" 2>"$1.err"
  grep -q "Input test completed" "$1.out" "$1.err"
}

input_test three || { fail "three: the input test refuses the saved form"; run_report three; }
[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "super paths: the saved form passes the input test"
