#!/usr/bin/env bash
# deps: makes a Debian 12 machine ready to build and test Norvel. Installs, as root, only
# the packages that are missing (a prepared machine never touches apt), then builds the
# Windows libraries (scripts/win-deps.sh) unless only the native build is wanted.
#   scripts/deps.sh          everything: native, sanitizer and Windows builds
#   scripts/deps.sh native   the native build only (also when NORVEL_SKIP_WIN=1)
#   scripts/deps.sh packages every package, the Windows libraries left to the caller
#                            (scripts/test.sh builds them beside its first builds)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
MODE=${1:-all}
[ "${NORVEL_SKIP_WIN:-0}" = 1 ] && MODE=native

# lld: the linker of the Linux builds (CMake option NORVEL_LLD).
NATIVE_PKGS=(cmake ninja-build make g++ gcc clang libclang-rt-14-dev lld ccache dpkg-dev
  libgtest-dev googletest libgmock-dev libbenchmark-dev libsqlite3-dev sqlite3 libsundials-dev
  python3 python3-markdown fp-utils)   # python3: the co-simulation bridge's test controller (standard
  # library only); python3-markdown and fp-utils (chmcmd, chmls): the help file made from docs/
# Windows build: the cross compiler, wine64 to run what it builds, and what turns
# Debian's SQLite source into its amalgamation (tclsh); Xvfb and fixed-width fonts
# for the editor's GUI tests.
WIN_PKGS=(mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine64 wine tcl xvfb fonts-liberation)

PKGS=("${NATIVE_PKGS[@]}")
[ "$MODE" = native ] || PKGS+=("${WIN_PKGS[@]}")

missing=()
for p in "${PKGS[@]}"; do
  st=$(dpkg-query -W -f '${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$st" = installed ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "deps: installing ${missing[*]}"
  SUDO=
  if [ "$(id -u)" != 0 ]; then
    command -v sudo >/dev/null || { echo "deps: need root to install ${missing[*]}" >&2; exit 1; }
    SUDO=sudo
  fi
  export DEBIAN_FRONTEND=noninteractive
  # Another run on this machine may hold the package lock: wait for it rather than fail.
  $SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
  $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${missing[@]}" >/tmp/norvel-deps-apt.log 2>&1 || {
    tail -n 30 /tmp/norvel-deps-apt.log >&2
    echo "deps: apt-get install failed (full log: /tmp/norvel-deps-apt.log)" >&2
    exit 1
  }
else
  echo "deps: all packages present"
fi

if [ "$MODE" = all ]; then
  bash "$ROOT/scripts/win-deps.sh"
fi
