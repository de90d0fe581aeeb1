#!/usr/bin/env bash
# lib-roundtrip-all: every library file of the tests round-trips through lib-roundtrip: the
# read reports 0 (1 for the older files that need converting, listed below), and a second write of the first
# written file is byte for byte the first.
#   lib-roundtrip-all.sh LIB-ROUNDTRIP FIXTURE-FOLDER
set -u
tool=$1
dir=$2
RUNNER=()
if [ -n "${NV_RUNNER:-}" ]; then
  if command -v "$NV_RUNNER" >/dev/null 2>&1; then RUNNER=("$NV_RUNNER"); else RUNNER=("$(dirname "$0")/../../scripts/wine-run.sh"); fi
fi
run() { "${RUNNER[@]}" "$@"; }
work=$(mktemp -d "${TMPDIR:-/tmp}/nv-libroundtrip.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail=0
for f in "$dir"/library/*.LB[0-5]; do
  name=$(basename "$f")
  kind=${name##*.LB}
  case $name in contaminants-20.LB0) want=1 ;; *) want=0 ;; esac
  got=$(run "$tool" "$kind" "$f" "$work/$name.1" | tr -d '\r')
  if [ "$got" != "$want" ]; then echo "FAIL $name: read gave '$got', expected $want"; fail=1; continue; fi
  got=$(run "$tool" "$kind" "$work/$name.1" "$work/$name.2" | tr -d '\r')
  if [ "$got" != 0 ]; then echo "FAIL $name: the written file read as '$got'"; fail=1; continue; fi
  if ! cmp -s "$work/$name.1" "$work/$name.2"; then echo "FAIL $name: second write differs"; fail=1; continue; fi
  echo "ok $name"
done
exit $fail
