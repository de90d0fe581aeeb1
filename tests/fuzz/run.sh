#!/bin/bash
# Builds the fuzz targets of the weather, contaminant, WPC and project readers, the CFD case
# and ".var" readers and the bridge's message service with clang
# (the CMake build with NORVEL_FUZZ: libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for a while, seeded with the readers' test fixtures (the project reader also
# with the e2e and example projects).
# The project reader has a target per build: prj (engine) and prj-ed (editor).
#   tests/fuzz/run.sh [seconds per target (20)] [target ...: weather ctm wpc prj prj-ed weather-ed wpc-ed bridge cfd var]
# FUZZ_OUT sets the build folder (default build-fuzz in the tree), CXX_FUZZ and CC_FUZZ the
# compilers (clang++, clang), FUZZ_JOBS the build jobs (all cores), FUZZ_PAR the targets run at
# once (as many as FUZZ_JOBS). FUZZ_REUSE=1 takes FUZZ_OUT
# as it is configured (a sanitizer build with NORVEL_FUZZ, as scripts/test.sh makes) and only
# builds the targets there. Needs clang++ with its
# libFuzzer runtime (Debian: clang, libclang-rt-dev) and the engine's libraries (sqlite3, SUNDIALS CVODE). Exit status
# non-zero when a build fails or a target finds a crash.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${FUZZ_OUT:-$ROOT/build-fuzz}
SECS=${1:-20}
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(weather ctm wpc prj prj-ed weather-ed wpc-ed bridge cfd var)
CXX=${CXX_FUZZ:-clang++}
JOBS=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}

# The fuzz build: the project's own libraries with the fuzz targets (NORVEL_FUZZ), under
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer.
mkdir -p "$OUT"
# libFuzzer's runtime is a separate Debian package (libclang-rt-<version>-dev).
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' >"$OUT/probe.cpp"
if ! $CXX -fsanitize=fuzzer,address,undefined "$OUT/probe.cpp" -o "$OUT/probe" 2>"$OUT/probe.log"; then
  echo "fuzz: $CXX cannot build libFuzzer targets (install libclang-rt-dev); see $OUT/probe.log" >&2
  exit 2
fi
CC_FUZZ=${CC_FUZZ:-${CXX%++}}
[ "$CC_FUZZ" != "$CXX" ] || CC_FUZZ=clang
if [ "${FUZZ_REUSE:-0}" != 1 ]; then
  cmake -S "$ROOT" -B "$OUT" -G Ninja -DNORVEL_FUZZ=ON -DNORVEL_TESTS=OFF -DNORVEL_BENCH=OFF \
    -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-g -O1" -DCMAKE_C_FLAGS="-g -O1" \
    -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_C_COMPILER="$CC_FUZZ" >"$OUT/configure.log" 2>&1 ||
    { tail -n 30 "$OUT/configure.log"; exit 1; }
elif ! grep -q '^NORVEL_FUZZ:BOOL=ON' "$OUT/CMakeCache.txt" 2>/dev/null; then
  echo "fuzz: FUZZ_REUSE=1 but $OUT is no build configured with NORVEL_FUZZ" >&2
  exit 1
fi
ninja -C "$OUT" -j "$JOBS" $(printf 'fuzz-%s ' "${TARGETS[@]}") >"$OUT/fuzz-build.log" 2>&1 ||
  { grep -E -A12 '^FAILED: ' "$OUT/fuzz-build.log" | head -n 60; exit 1; }

# fuzz_one TARGET: its corpus seeded, then the target run for SECS; its output in
# $OUT/fuzz-TARGET.log.
fuzz_one() {
  local t=$1 ext corpus maxlen exe="$OUT/tests/fuzz/fuzz-$1"
  case $t in weather | weather-ed) ext=wth ;; wpc-ed) ext=wpc ;; prj-ed) ext=prj ;; cfd) ext=CFD ;; *) ext=$t ;; esac
  corpus="$OUT/corpus-$t"
  mkdir -p "$corpus"
  cp "$ROOT"/tests/fixtures/*."$ext" "$corpus"/ 2>/dev/null || true
  maxlen=4096
  if [ "$ext" = prj ]; then
    # Projects are larger: the largest fixture (full.prj) is some 15 kB.
    cp "$ROOT"/tests/e2e/*.prj "$ROOT"/examples/*.prj "$corpus"/ 2>/dev/null || true
    # full.prj as the engine reads it through: its fan curves made monotonic (the engine
    # refuses a point of contraflexure before the control nodes).
    sed 's/ 400 -100 -2000 -1000 / 400 -100 -20 -1000 /g' "$ROOT/tests/fixtures/full.prj" \
      >"$corpus/full-monotonic-fans.prj" 2>/dev/null || true
    maxlen=16384
  fi
  if [ "$t" = cfd ]; then
    # The case with its schedules after the "@UCD" line, as the target splits them.
    { cat "$ROOT/tests/fixtures/cfd-room.CFD"; printf '@UCD\n'; cat "$ROOT/tests/fixtures/cfd-room.UCD"; } \
      >"$corpus/cfd-room-with-ucd.CFD"
  fi
  echo "== fuzz-$t for ${SECS} s"
  if ! (cd "$OUT" && "$exe" -max_total_time="$SECS" -rss_limit_mb=2048 -max_len=$maxlen -print_final_stats=1 "$corpus"); then
    echo "fuzz-$t: FAILED (crash input saved in $OUT)"
    return 1
  fi
}

# The targets side by side, FUZZ_PAR at a time (default: one a core), each for its full
# time; their logs printed in the order of the targets.
PAR=${FUZZ_PAR:-$JOBS}
status=0
running=0
for t in "${TARGETS[@]}"; do
  if [ "$running" -ge "$PAR" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  fuzz_one "$t" >"$OUT/fuzz-$t.log" 2>&1 &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
for t in "${TARGETS[@]}"; do cat "$OUT/fuzz-$t.log"; done
exit $status
