#!/usr/bin/env bash
# run-example: builds the native engine and the other programs the guides use
# (build/native: norvel-x, cfd-run, and in build/native/tests sim-view, prj-upgrade and
# prj-save-old) and shows the engine working: its version and help, then a run of each
# example project. NORVEL_EXAMPLES names the projects to run
# (default: examples/*.prj); each runs in a scratch copy so the checkout stays clean.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CACHE=${NORVEL_CACHE:-$HOME/.cache/norvel}
export CCACHE_DIR=${CCACHE_DIR:-$CACHE/ccache}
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
BUILD=$ROOT/build/native
# Line tables and function names (-g1): a crash's backtrace and a profile name their lines;
# full debug information made a third of the compile time.
NATIVE_FLAGS=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")

bash "$ROOT/scripts/deps.sh" native
mkdir -p "$ROOT/build"
# The flags of the test command's native build, which takes this build over as it stands.
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${NATIVE_FLAGS[@]}" >"$BUILD.configure.log" 2>&1 ||
  { tail -n 40 "$BUILD.configure.log"; exit 1; }
ninja -C "$BUILD" -j "$(nproc)" norvel_x cfd_run sim-view prj-upgrade prj-save-old >"$BUILD.build.log" 2>&1 ||
  { grep -E -A12 '^FAILED: ' "$BUILD.build.log" | grep -v -E '^\[[0-9]+/[0-9]+\] ' | head -n 80; exit 1; }
ENGINE=$BUILD/norvel-x

echo "\$ norvel-x -v"
"$ENGINE" -v
echo "\$ norvel-x -h"
"$ENGINE" -h

shopt -s nullglob
if [ -n "${NORVEL_EXAMPLES:-}" ]; then
  read -r -a EXAMPLES <<<"$NORVEL_EXAMPLES"
else
  EXAMPLES=("$ROOT"/examples/*.prj)
fi
[ ${#EXAMPLES[@]} -gt 0 ] || exit 0
WORK=$(mktemp -d "${TMPDIR:-/tmp}/norvel-example.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
status=0
for prj in "${EXAMPLES[@]}"; do
  [ -f "$prj" ] || { echo "run-example: no project $prj"; status=1; continue; }
  # The files beside the project come along (weather, contaminant, ... inputs it names),
  # not the folders below it.
  name=$(basename "$prj")
  rm -rf "$WORK/run" && mkdir -p "$WORK/run"
  find "$(dirname "$prj")" -maxdepth 1 -type f -exec cp {} "$WORK/run/" \;
  echo "\$ norvel-x $name"
  (cd "$WORK/run" && "$ENGINE" "$name" </dev/null) || { echo "run-example: $name failed (status $?)"; status=1; }
  ls -l "$WORK/run" | sed -n '2,$p'
  sim="$WORK/run/${name%.prj}.sim"
  if [ -f "$sim" ]; then
    echo "\$ scripts/sim-dump.sh ${name%.prj}.sim | head -n 24"
    bash "$ROOT/scripts/sim-dump.sh" "$sim" | head -n 24 || true
  fi
done
exit $status
