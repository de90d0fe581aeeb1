#!/usr/bin/env bash
# win-deps: builds the Windows x86_64 static libraries of SQLite and SUNDIALS CVODE from
# Debian's own source packages, at the very versions installed natively, into
# NORVEL_WIN_DEPS (default ~/.cache/norvel/win64: lib/ and include/). Nothing comes from
# anywhere but apt. A stamp file naming the versions makes a rerun a no-op.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CACHE=${NORVEL_CACHE:-$HOME/.cache/norvel}
PREFIX=${NORVEL_WIN_DEPS:-$CACHE/win64}
WORK=$CACHE/win-src
TRIPLE=x86_64-w64-mingw32
JOBS=$(nproc)
# Through the compiler cache where there is one: a machine that lost its library cache but
# kept the compiler cache builds them again in seconds.
LAUNCHER=()
if command -v ccache >/dev/null; then
  export CCACHE_DIR=${CCACHE_DIR:-$CACHE/ccache}
  LAUNCHER=(ccache)
fi

log() { echo "win-deps: $*"; }
die() { echo "win-deps: error: $*" >&2; exit 1; }

pkgver() { dpkg-query -W -f '${Version}' "$1" 2>/dev/null || true; }

SQLITE_VER=$(pkgver libsqlite3-dev)
SUNDIALS_VER=$(pkgver libsundials-dev)
[ -n "$SQLITE_VER" ] || die "libsqlite3-dev is not installed (run scripts/deps.sh)"
[ -n "$SUNDIALS_VER" ] || die "libsundials-dev is not installed (run scripts/deps.sh)"
command -v $TRIPLE-gcc-posix >/dev/null || die "$TRIPLE-gcc-posix missing (run scripts/deps.sh)"

# Two test runs on one machine (two checkouts, a developer's and CI's) share the cache:
# one builds, the other waits for it and then finds the stamp.
mkdir -p "$CACHE"
exec 8>"$CACHE/win-deps.lock"
flock 8

# Bump RECIPE whenever the build options below change: the stamp carries it, so every
# machine's cache is then rebuilt once.
RECIPE=2
STAMP_TEXT="sqlite3=$SQLITE_VER sundials=$SUNDIALS_VER recipe=$RECIPE"
STAMP=$PREFIX/.norvel-win-deps
if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$STAMP_TEXT" ] &&
   [ -f "$PREFIX/lib/libsqlite3.a" ] && [ -f "$PREFIX/lib/libsundials_cvode.a" ] &&
   [ -f "$PREFIX/lib/libsundials_nvecserial.a" ]; then
  log "up to date ($STAMP_TEXT)"
  exit 0
fi

# apt-get source needs a deb-src entry: one made from the machine's own Debian entry, in
# a file of its own so the original stays untouched.
ensure_deb_src() {
  local src=/etc/apt/sources.list.d/debian.sources
  local dst=/etc/apt/sources.list.d/norvel-deb-src.sources
  if grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ ||
     grep -qs '^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list; then
    return 0
  fi
  [ -f "$src" ] || die "no $src to derive a deb-src entry from"
  [ "$(id -u)" = 0 ] || die "adding a deb-src entry needs root"
  log "adding $dst"
  sed -e 's/^Types:.*/Types: deb-src/' "$src" >"$dst"
  apt-get update -qq
}

# Fetches and unpacks Debian's source package $1 at version $2 into $WORK/$1-$2.
fetch_source() {
  local name=$1 ver=$2 dir=$WORK/$1-$2
  if [ -f "$dir/.unpacked" ]; then echo "$dir"; return 0; fi
  rm -rf "$dir" "$WORK/dl-$name"
  mkdir -p "$WORK/dl-$name"
  local alog=$WORK/apt-source-$name.log
  log "apt-get source $name=$ver" >&2
  (cd "$WORK/dl-$name" && apt-get source -q "$name=$ver" >"$alog" 2>&1) || {
    # A stale package list may lack this version's source: refresh once and retry.
    apt-get update -qq && (cd "$WORK/dl-$name" && apt-get source -q "$name=$ver" >"$alog" 2>&1)
  } || { tail -n 20 "$alog" >&2; die "apt-get source $name=$ver failed"; }
  local tree
  tree=$(find "$WORK/dl-$name" -mindepth 1 -maxdepth 1 -type d | head -n1)
  [ -n "$tree" ] || die "apt-get source $name unpacked nothing"
  mv "$tree" "$dir"
  rm -rf "$WORK/dl-$name"
  touch "$dir/.unpacked"
  echo "$dir"
}

mkdir -p "$WORK"
ensure_deb_src

# --- SQLite: the amalgamation made natively by its own build, then cross-compiled.
SQLITE_SRC=$(fetch_source sqlite3 "$SQLITE_VER")
log "sqlite3 $SQLITE_VER: amalgamation"
SQLITE_BLD=$WORK/sqlite3-build
rm -rf "$SQLITE_BLD"
mkdir -p "$SQLITE_BLD"
# Only the amalgamation's target, through the source's own makefile for a Linux host (the
# generators it needs are built with the native gcc): the same sqlite3.c as after configure,
# without configure's some hundred checks, which took several times as long as the rest.
(cd "$SQLITE_BLD" && make -f "$SQLITE_SRC/Makefile.linux-gcc" TOP="$SQLITE_SRC" sqlite3.c >make.log 2>&1) ||
  die "sqlite3 amalgamation failed, see $SQLITE_BLD/make.log"
log "sqlite3 $SQLITE_VER: cross-compiling"
# The default thread-safe build, as SQL behaves natively; the engine loads no extensions.
"${LAUNCHER[@]}" $TRIPLE-gcc-posix -O2 -c "$SQLITE_BLD/sqlite3.c" -o "$SQLITE_BLD/sqlite3.o" \
  -MD -MF "$SQLITE_BLD/sqlite3.d" \
  -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION=1 -DSQLITE_ENABLE_COLUMN_METADATA=1
# A rebuild starts from an empty prefix: nothing of an older version may linger.
rm -rf "${PREFIX:?}/lib" "${PREFIX:?}/include" "$STAMP"
mkdir -p "$PREFIX/lib" "$PREFIX/include"
$TRIPLE-gcc-ar-posix rcs "$PREFIX/lib/libsqlite3.a" "$SQLITE_BLD/sqlite3.o"
cp "$SQLITE_BLD/sqlite3.h" "$SQLITE_BLD/sqlite3ext.h" "$PREFIX/include/" 2>/dev/null ||
  cp "$SQLITE_BLD/sqlite3.h" "$SQLITE_SRC/src/sqlite3ext.h" "$PREFIX/include/"

# --- SUNDIALS: CVODE and the serial N_Vector only, static, with the mingw toolchain.
SUNDIALS_SRC=$(fetch_source sundials "$SUNDIALS_VER")
log "sundials $SUNDIALS_VER: cross-building CVODE"
SUN_BLD=$WORK/sundials-build
rm -rf "$SUN_BLD"
cmake -S "$SUNDIALS_SRC" -B "$SUN_BLD" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release ${LAUNCHER:+-DCMAKE_C_COMPILER_LAUNCHER=ccache} \
  -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_INSTALL_LIBDIR=lib \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON \
  -DBUILD_CVODE=ON -DBUILD_CVODES=OFF -DBUILD_ARKODE=OFF -DBUILD_IDA=OFF -DBUILD_IDAS=OFF \
  -DBUILD_KINSOL=OFF -DBUILD_FORTRAN_MODULE_INTERFACE=OFF \
  -DEXAMPLES_ENABLE_C=OFF -DEXAMPLES_ENABLE_CXX=OFF -DEXAMPLES_INSTALL=OFF \
  -DSUNDIALS_TEST_DEVTESTS=OFF -DSUNDIALS_BUILD_WITH_MONITORING=OFF \
  -DSUNDIALS_INDEX_SIZE=64 -DSUNDIALS_PRECISION=double \
  >"$WORK/sundials-configure.log" 2>&1 || die "sundials configure failed, see $WORK/sundials-configure.log"
cmake --build "$SUN_BLD" -j"$JOBS" >"$WORK/sundials-build.log" 2>&1 ||
  die "sundials build failed, see $WORK/sundials-build.log"
cmake --install "$SUN_BLD" >"$WORK/sundials-install.log" 2>&1 ||
  die "sundials install failed, see $WORK/sundials-install.log"

for f in libsqlite3.a libsundials_cvode.a libsundials_nvecserial.a; do
  [ -f "$PREFIX/lib/$f" ] || die "$PREFIX/lib/$f was not produced"
done
echo "$STAMP_TEXT" >"$STAMP"
log "done: $PREFIX ($STAMP_TEXT)"
