#!/usr/bin/env bash
# test: THE test command. First the README's first command (scripts/run-example.sh, on a fresh
# clone the first thing that makes build/; its native build is the one reused below), then
# installs what is missing, configures, builds and runs CTest for the three builds:
# build/native (every e2e script, benchmarks built; the unit programs are left to the next
# two), build/asan (clang, AddressSanitizer + UBSan: the unit programs and the e2e scripts of
# ASAN_E2E below, and the libFuzzer targets) and build/win (mingw-w64 under wine64: the unit
# programs, the GUI tests and the e2e scripts of WIN_E2E below), then a short libFuzzer run of
# the time-series, project and CFD readers and the bridge (the targets of build/asan). Every
# e2e script runs natively; nothing is built twice. Sized for CI on two cores (under 45
# minutes from an empty compiler cache). Goes on past a failing build so that one run shows
# every failure; exits non-zero if any.
#   NORVEL_SKIP_WIN=1    leave out the Windows build (quick local runs)
#   NORVEL_BUILDS="native asan"   run only the builds named
#   NORVEL_ASAN_E2E=all  every e2e script in the sanitizer build too
#   NORVEL_WIN_E2E=all   every e2e script in the Windows build too
set -uo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CACHE=${NORVEL_CACHE:-$HOME/.cache/norvel}
JOBS=$(nproc)
export CCACHE_DIR=${CCACHE_DIR:-$CACHE/ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# Paths relative to the checkout, so that another clone of the same sources (CI's fresh
# one, a second worktree) reuses the compiler cache instead of starting cold.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ROOT}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
# The editor's precompiled headers (gcc's; clang builds use none): the cache takes the
# files built on them.
# A miss compiles without a second preprocessor run (a sixth of a cold build's time); a hit
# is found as in the direct mode. Depend mode has no preprocessed result to fall back on, so
# the files compiled on a header image made a moment before must be cached all the same
# (include_file_mtime, include_file_ctime), or every one of them is compiled again next run.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
export CCACHE_DEPEND=${CCACHE_DEPEND:-true}

BUILDS=${NORVEL_BUILDS:-native asan win fuzz}
if [ "${NORVEL_SKIP_WIN:-0}" = 1 ]; then BUILDS=${BUILDS//win/}; fi
case " $BUILDS " in *" win "*) DEPS_MODE=packages ;; *) DEPS_MODE=native ;; esac

# The e2e scripts the sanitizer build runs: every part of the engine once (element kinds,
# ducts, AHS, controls and value files, sources, sinks, reactions, filters, inputs, restart,
# cyclic runs, the command line and the run guards), without the long tables of solver
# variants that the native and Windows builds run in full.
ASAN_E2E=(ahs-steady-flows air-duct air-wind bldg-flow bldg-pres bridge-run command-line ctrl-kinds ctrl-value-files input-refused mf-ctm mf-cvode-inputs mf-reaction
  mf-sinks results-out-of-range results-pending run-exclusive run-stop-signal run-stop-kept steady-every-kind time-cyclic
  time-restart time-wpc time-yearend transient-occupant sts-zone cfd-couple-room cfd-couple-diverge
  cfd-io-faults cfd-run-guards)

# The e2e scripts the Windows build runs under wine64, where every engine start costs
# seconds. Their numbers are the same arithmetic the native build checks (and the unit
# programs run whole under wine64, CRT and maths included), so this build runs the scripts
# that go through what differs on Windows:
#   command-line        paths and the ".prj"/".xlog" name rules, the console prompt, the
#                       numbered run log while another process holds the log (share modes)
#   run-exclusive       the project's lock file (opened with no sharing) against a second run
#   run-input-clash     an input named like the lock file (deleted at its close) or the run
#                       log (held in a temporary file until the inputs are checked) is refused
#   upgrade-chain       prj-upgrade's work and backup files, replacing a file (MoveFileEx)
#   results-out-of-range, results-pending, db-fatal
#                       result files removed or never left behind after a FATAL; warnings
#   results-dump        a SIM file written by the Windows engine read by sim-dump.sh
#                       (binary layout, no text-mode CR)
#   db-steady           SQLite results database (its path through the code page): created,
#                       filled, removed
#   mf-cvode-inputs     SUNDIALS CVODE as built for Windows, with inputs and sinks
#   bridge-run          the bridge's Winsock sockets with the Python controller
#   dialog-smoke        the run-control dialog and its run thread (Windows only)
#   time-restart        restart file written and read back (binary, seeks)
#   time-weather, time-yearend
#                       weather file read, and rewound at the year end (seeks in a file)
#   mf-ctm, ctrl-value-files
#                       contaminant and CVF/DVF value files read by the Windows CRT
#   ctrl-kinds          the control log file; summary-ahs the ACH and CEX files
#   bldg-pres           the VAL report file
#   steady-every-kind   every element kind and linear solver once (a broad smoke run)
#   cfd-couple-room     the CFD zone's files beside the project (names from the zone ID,
#                       binary fields, the ".ret" report cut and rewritten) and their removal
#   results-held        a result another program holds open (Windows file sharing): the run
#                       refused before any work, every earlier result kept
#   results-read-only   an earlier result marked read-only (the Windows attribute): the run
#                       refused before any work, every earlier result kept
# run-stop-signal, run-stop-kept (POSIX signals) and input-endless (/dev/zero) skip under wine. A new
# script runs natively; add it here when it goes through a platform layer.
WIN_E2E=(command-line run-exclusive run-input-clash results-out-of-range results-pending db-fatal results-dump
  db-steady mf-cvode-inputs bridge-run dialog-smoke time-restart time-weather time-yearend mf-ctm
  ctrl-value-files ctrl-kinds summary-ahs bldg-pres steady-every-kind cfd-couple-room results-held results-read-only)

START=$(date +%s)
declare -a SUMMARY=()
TOTAL_PASS=0
TOTAL_SKIP=0
TOTAL_FAIL=0
FAILED_BUILDS=()

# The README's first command, as a new user runs it on a fresh clone.
case " $BUILDS " in
  *" native "*)
    t0=$SECONDS
    echo "=== run-example (the README's first command)"
    log=$(mktemp "${TMPDIR:-/tmp}/norvel-run-example.XXXXXX")
    if bash "$ROOT/scripts/run-example.sh" >"$log" 2>&1; then
      mkdir -p "$ROOT/build" && mv "$log" "$ROOT/build/run-example.log"
      SUMMARY+=("run-example: passed ($((SECONDS - t0)) s)")
    else
      tail -n 30 "$log"
      mkdir -p "$ROOT/build" && mv "$log" "$ROOT/build/run-example.log"
      SUMMARY+=("run-example: FAILED (log: build/run-example.log)")
      FAILED_BUILDS+=(run-example); TOTAL_FAIL=$((TOTAL_FAIL + 1))
    fi ;;
esac

bash "$ROOT/scripts/deps.sh" "$DEPS_MODE" || { echo "test: dependency setup failed" >&2; exit 1; }
# The Windows libraries (on a machine's first run some minutes, mostly on one core) are built
# while the native and sanitizer builds run; the Windows build waits for them.
WIN_DEPS_PID=
if [ "$DEPS_MODE" = packages ]; then
  mkdir -p "$ROOT/build"
  bash "$ROOT/scripts/win-deps.sh" >"$ROOT/build/win-deps.log" 2>&1 &
  WIN_DEPS_PID=$!
fi

# What sanitizer reports must do: end the test with a failure, with a stack.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# test_outputs DIR CTEST-ARGS...: the build outputs (paths in DIR) that the tests CTEST-ARGS
# pick run: the files of DIR their commands and environments name (read from the CTest files,
# as ctest names no program that is not built yet), for ninja.
test_outputs() {
  local dir=$1; shift
  (cd "$dir" && ctest --show-only=json-v1 "$@") | python3 -c '
import json, os, re, sys
build = os.path.realpath(sys.argv[1])
picked = {t["name"] for t in json.load(sys.stdin)["tests"]}
names = set()
for top, _, files in os.walk(build):
    if "CTestTestfile.cmake" not in files:
        continue
    for line in open(os.path.join(top, "CTestTestfile.cmake")):
        m = re.match(r"\s*(add_test|set_tests_properties)\(\[?=*\[?([^\s\]\"]+)", line)
        if not m or m.group(2) not in picked:
            continue
        if m.group(1) == "set_tests_properties":
            line = " ".join(re.findall(r"ENVIRONMENT (\"[^\"]*\")", line))
        for word in re.findall(r"\"([^\"]*)\"", line):
            for w in re.split(r"[;=]", word):
                if os.path.isabs(w) and os.path.realpath(w).startswith(build + os.sep):
                    names.add(os.path.relpath(os.path.realpath(w), build))
print("\n".join(sorted(names)))' "$dir"
}

# run_build NAME [-R REGEX | -E REGEX] [--only-tested] CMAKE-ARGS...: configure, build,
# CTest (only the tests REGEX picks, or all but those it names). --only-tested builds only
# what those tests run.
run_build() {
  local name=$1; shift
  local select=() targets=() only_tested=0
  if [ "${1:-}" = -R ] || [ "${1:-}" = -E ]; then select=("$1" "$2"); shift 2; fi
  if [ "${1:-}" = --only-tested ]; then only_tested=1; shift; fi
  local dir=$ROOT/build/$name
  local t0=$SECONDS
  echo "=== $name: configure"
  if ! cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1; then
    tail -n 40 "$dir.configure.log"
    SUMMARY+=("$name: configure FAILED (log: build/$name.configure.log)")
    FAILED_BUILDS+=("$name"); TOTAL_FAIL=$((TOTAL_FAIL + 1))
    return
  fi
  if [ "$only_tested" = 1 ]; then
    mapfile -t targets < <(test_outputs "$dir" "${select[@]}")
    if [ ${#targets[@]} = 0 ]; then
      SUMMARY+=("$name: no test to build for (log: build/$name.configure.log)")
      FAILED_BUILDS+=("$name"); TOTAL_FAIL=$((TOTAL_FAIL + 1))
      return
    fi
  fi
  echo "=== $name: build"
  if ! ninja -C "$dir" -j "$JOBS" "${targets[@]}" >"$dir.build.log" 2>&1; then
    grep -E -A12 '^FAILED: ' "$dir.build.log" | grep -v -E '^\[[0-9]+/[0-9]+\] ' | head -n 80
    SUMMARY+=("$name: build FAILED (log: build/$name.build.log)")
    FAILED_BUILDS+=("$name"); TOTAL_FAIL=$((TOTAL_FAIL + 1))
    return
  fi
  echo "=== $name: ctest"
  local out=$dir.ctest.log
  (cd "$dir" && ctest --output-on-failure --no-tests=error -j "${CTEST_JOBS:-$JOBS}" --timeout 600 "${select[@]}") 2>&1 | tee "$out" |
    grep -v -E '^ *(Start +[0-9]+:|[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed)' | sed -E 's/ \.{4,}/ .../'
  local rc=${PIPESTATUS[0]}
  local line
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$out" | tail -n 1)
  if [ -n "$line" ]; then
    local failed total skipped
    failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
    # CTest counts a skipped test (a script with nothing to check here) as not failed.
    skipped=$(grep -c -E '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$out")
    TOTAL_PASS=$((TOTAL_PASS + total - failed - skipped))
    TOTAL_SKIP=$((TOTAL_SKIP + skipped))
    TOTAL_FAIL=$((TOTAL_FAIL + failed))
  fi
  if [ "$rc" != 0 ]; then
    FAILED_BUILDS+=("$name")
    [ -n "$line" ] || TOTAL_FAIL=$((TOTAL_FAIL + 1))
  fi
  SUMMARY+=("$name: ${line:-ctest exit status $rc} ($((SECONDS - t0)) s)")
}

for b in $BUILDS; do
  mkdir -p "$ROOT/build"
  case $b in
    native)
      # The flags of scripts/run-example.sh, whose build this one takes over (line tables and
      # function names, -g1: full debug information made a third of the compile time).
      run_build native -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVEL_BENCH=ON -DNORVEL_UNIT_TESTS=OFF \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" ;;
    asan)
      if [ "${NORVEL_ASAN_E2E:-}" = all ]; then pick='.'; else pick="(-sanitized$)|^e2e-($(IFS='|'; echo "${ASAN_E2E[*]}"))$"; fi
      # clang, whose sanitized builds compile in half gcc's time; its libFuzzer coverage
      # hooks too, so that the fuzz targets come out of this build instead of a fourth one.
      # Line tables are all the sanitizers' stacks need (a tenth of the compile time less than -g).
      # Only what the chosen tests run is built (the tools of the other e2e scripts are not:
      # the native and Windows builds build and run them); the fuzz targets are built below.
      run_build asan -R "$pick" --only-tested -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only \
        -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DNORVEL_SANITIZE=ON -DNORVEL_BENCH=OFF \
        -DNORVEL_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang ;;
    win)
      if [ -n "$WIN_DEPS_PID" ]; then
        if wait "$WIN_DEPS_PID"; then
          cat "$ROOT/build/win-deps.log"
        else
          tail -n 30 "$ROOT/build/win-deps.log"
          SUMMARY+=("win: the Windows libraries FAILED (log: build/win-deps.log)")
          FAILED_BUILDS+=(win); TOTAL_FAIL=$((TOTAL_FAIL + 1))
          continue
        fi
      fi
      # One wine server for the whole run instead of one per test program.
      "$ROOT/scripts/wine-run.sh" --start-server
      # Leave out the e2e scripts not in WIN_E2E (the unit programs, the GUI tests and the
      # upgrade chain all run).
      skip=()
      if [ "${NORVEL_WIN_E2E:-}" != all ]; then
        for f in "$ROOT"/tests/e2e/*.sh; do
          n=$(basename "$f" .sh)
          case " ${WIN_E2E[*]} " in *" $n "*) ;; *) skip+=("$n") ;; esac
        done
      fi
      if [ ${#skip[@]} -gt 0 ]; then drop=(-E "^e2e-($(IFS='|'; echo "${skip[*]}"))$"); else drop=(); fi
      # The test programs' own code at -O0 (the libraries under test stay at -O2): GoogleTest's
      # macros at -O2 were some two thirds of this build's compile time, at -Og a fifth more than at -O0.
      # (Test files are compiled eight to a batch in every build: a third less time here, where
      # a precompiled header does not help mingw's gcc.)
      # Twice as many tests as cores at once: a wine run waits a good part of its time (the
      # wine server, X, the GUI driver's timer), and with one a core the cores idled a quarter
      # of this build's tests; the GUI areas, started first, each have their own prefix and display.
      CTEST_JOBS=$((2 * JOBS)) run_build win "${drop[@]}" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DNORVEL_TEST_CODE_FLAGS=-O0 -DNORVEL_BENCH=OFF -DNORVEL_WIN_DEPS="${NORVEL_WIN_DEPS:-$CACHE/win64}"
      "$ROOT/scripts/wine-run.sh" --stop-server ;;
    fuzz)
      # The time-series and project readers under libFuzzer with the sanitizers, briefly, seeded with
      # the test fixtures.
      t0=$SECONDS
      # The fuzz build is a CMake build (NORVEL_FUZZ), which takes ccache itself.
      # The sanitizer build holds the targets when it ran; alone, the fuzz build is its own.
      if grep -qs '^NORVEL_FUZZ:BOOL=ON' "$ROOT/build/asan/CMakeCache.txt" && [ -f "$ROOT/build/asan/build.ninja" ]; then
        fuzz_env=(FUZZ_OUT="$ROOT/build/asan" FUZZ_REUSE=1)
      else
        fuzz_env=(FUZZ_OUT="$ROOT/build/fuzz")
      fi
      if env "${fuzz_env[@]}" CXX_FUZZ=clang++ bash "$ROOT/tests/fuzz/run.sh" "${NORVEL_FUZZ_SECONDS:-10}" \
          >"$ROOT/build/fuzz.log" 2>&1; then
        SUMMARY+=("fuzz: 9 reader targets and the bridge, no crash ($((SECONDS - t0)) s)")
      else
        tail -n 20 "$ROOT/build/fuzz.log"
        SUMMARY+=("fuzz: FAILED (log: build/fuzz.log)")
        FAILED_BUILDS+=(fuzz)
      fi ;;
    *) echo "test: unknown build '$b'" >&2; FAILED_BUILDS+=("$b") ;;
  esac
done

echo
echo "=== summary ($(( $(date +%s) - START )) s)"
for s in "${SUMMARY[@]}"; do echo "$s"; done
echo "total: $TOTAL_PASS passed, $TOTAL_SKIP skipped, $TOTAL_FAIL failed"
if [ ${#FAILED_BUILDS[@]} -gt 0 ]; then
  echo "FAILED: ${FAILED_BUILDS[*]}"
  exit 1
fi
exit 0
