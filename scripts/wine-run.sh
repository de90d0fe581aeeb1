#!/usr/bin/env bash
# wine-run: runs one Windows program under wine64 in Norvel's own prefix (outside the
# checkout) and exits with the program's own status. CMake's cross emulator, the e2e
# tests and the scripts use it; the first call creates the prefix.
#   wine-run.sh PROGRAM.exe ARGS...   run it
#   wine-run.sh --start-server        keep one wine server up for many runs (test.sh)
#   wine-run.sh --stop-server         end that server
set -uo pipefail

export WINEPREFIX=${WINEPREFIX:-$HOME/.cache/norvel/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEARCH=win64
# No Mono or Gecko: the programs need neither, and wineboot would try to install them.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# DISPLAY passes through: console programs need none, dialog tests bring their own Xvfb.

WINE64=$(command -v wine64 || true)
[ -n "$WINE64" ] || [ ! -x /usr/lib/wine/wine64 ] || WINE64=/usr/lib/wine/wine64
if [ -z "$WINE64" ]; then
  echo "wine-run: wine64 not found (run scripts/deps.sh)" >&2
  exit 127
fi
WINESERVER=$(dirname "$WINE64")/wineserver
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver || echo wineserver)

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  # Two runners may start at once (ctest -j): one creates the prefix, the others wait.
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      "$WINE64" wineboot --init >/dev/null 2>&1
      "$WINESERVER" -w 2>/dev/null || true
    fi
  ) 9>"$WINEPREFIX.init.lock"
fi

case ${1:-} in
  --start-server)
    # The server and the services wine starts with it (winedevice, ...) live on after
    # this call: they must not hold the caller's output open, or a pipe reader such as
    # ctest waits for them forever.
    "$WINESERVER" -p300 </dev/null >/dev/null 2>&1
    "$WINE64" cmd /c exit 0 </dev/null >/dev/null 2>&1
    exit 0 ;;
  --stop-server) "$WINESERVER" -k </dev/null >/dev/null 2>&1; exit 0 ;;
  "") echo "usage: wine-run.sh PROGRAM.exe [ARGS...]" >&2; exit 2 ;;
esac

"$WINE64" "$@"
exit $?
