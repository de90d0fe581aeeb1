#!/bin/bash
# Builds the fuzz targets of the weather, contaminant, WPC and project readers with clang
# (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and runs each for a while, seeded
# with the readers' test fixtures (the project reader also with the e2e and example projects).
# The project reader has a target per build: prj (engine) and prj-ed (editor).
#   tests/fuzz/run.sh [seconds per target (20)] [target ...: weather ctm wpc prj prj-ed]
# FUZZ_OUT sets the build folder (default build-fuzz in the tree). Needs clang++ with its
# libFuzzer runtime (Debian: clang, libclang-rt-dev) and the engine's libraries (sqlite3,
# SUNDIALS CVODE). Exit status non-zero when a build fails or a target finds a crash.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${FUZZ_OUT:-$ROOT/build-fuzz}
SECS=${1:-20}
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(weather ctm wpc prj prj-ed)
CXX=${CXX_FUZZ:-clang++}
JOBS=$(nproc 2>/dev/null || echo 2)

SAN="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
FLAGS="-std=c++17 -g -O1 $SAN -DNORVEL_ENGINE=1 -I$ROOT/common-src -I$ROOT/norvel-x-src -I$ROOT/nx-cvode-src"
# The editor's build of the shared core with the editor's plain logic it calls, for prj-ed.
FLAGS_ED="-std=c++17 -g -O1 $SAN -DNORVEL_EDITOR=1 -I$ROOT/common-src -I$ROOT/source"

mkdir -p "$OUT/obj"
# libFuzzer's runtime is a separate Debian package (libclang-rt-<version>-dev).
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' >"$OUT/probe.cpp"
if ! $CXX -fsanitize=fuzzer,address,undefined "$OUT/probe.cpp" -o "$OUT/probe" 2>"$OUT/probe.log"; then
  echo "fuzz: $CXX cannot build libFuzzer targets (install libclang-rt-dev); see $OUT/probe.log" >&2
  exit 2
fi
# The engine's sources (as the engine library takes them), instrumented for coverage. Only
# what the readers reach is linked in from the archive.
sources=$(find "$ROOT/common-src" "$ROOT/norvel-x-src" "$ROOT/nx-cvode-src" -maxdepth 1 -name '*.cpp' 2>/dev/null |
  grep -v -e '-win32\.cpp$' -e '/norvel-x-main\.cpp$' | sort || true)
export CXX FLAGS OUT
printf '%s\n' $sources | xargs -P "$JOBS" -I{} sh -c '
  src={}; obj="$OUT/obj/$(basename "$(dirname "$src")")-$(basename "$src" .cpp).o"
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ]; then
    $CXX $FLAGS -fsanitize=fuzzer-no-link -c "$src" -o "$obj" 2>"$obj.log" || { rm -f "$obj"; echo "not built: $src (see $obj.log)"; }
  fi'
rm -f "$OUT/libnvfuzz.a"
ar rcs "$OUT/libnvfuzz.a" "$OUT"/obj/*.o
case " ${TARGETS[*]} " in
  *" prj-ed "*)
    mkdir -p "$OUT/obj-ed"
    export FLAGS_ED
    find "$ROOT/common-src" "$ROOT/source" -maxdepth 1 -name '*.cpp' | grep -v -e '-win32\.cpp$' | sort |
      xargs -P "$JOBS" -I{} sh -c '
      src={}; obj="$OUT/obj-ed/$(basename "$(dirname "$src")")-$(basename "$src" .cpp).o"
      if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ]; then
        $CXX $FLAGS_ED -fsanitize=fuzzer-no-link -c "$src" -o "$obj" 2>"$obj.log" || { rm -f "$obj"; echo "not built: $src (see $obj.log)"; }
      fi'
    rm -f "$OUT/libnvfuzz-ed.a"
    ar rcs "$OUT/libnvfuzz-ed.a" "$OUT"/obj-ed/*.o ;;
esac

status=0
for t in "${TARGETS[@]}"; do
  exe="$OUT/fuzz-$t"
  case $t in
    prj-ed) $CXX $FLAGS_ED -fsanitize=fuzzer -I"$ROOT/tests/fuzz" "$ROOT/tests/fuzz/fuzz-prj.cpp" \
              "$OUT/libnvfuzz-ed.a" -lpthread -o "$exe" ;;
    *) $CXX $FLAGS -fsanitize=fuzzer -I"$ROOT/tests/fuzz" "$ROOT/tests/fuzz/fuzz-$t.cpp" "$OUT/libnvfuzz.a" \
         -lsqlite3 -lsundials_cvode -lsundials_nvecserial -lpthread -o "$exe" ;;
  esac
  case $t in weather) ext=wth ;; prj-ed) ext=prj ;; *) ext=$t ;; esac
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
  echo "== fuzz-$t for ${SECS} s"
  if ! (cd "$OUT" && "$exe" -max_total_time="$SECS" -rss_limit_mb=2048 -max_len=$maxlen -print_final_stats=1 "$corpus"); then
    echo "fuzz-$t: FAILED (crash input saved in $OUT)"
    status=1
  fi
done
exit $status
