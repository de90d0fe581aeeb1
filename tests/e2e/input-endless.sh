#!/usr/bin/env bash
# input-endless: an input that never ends must not keep the engine reading for ever. The
# weather file of time-weather is replaced by /dev/zero, an endless run of NUL bytes: the
# token stream drops NUL bytes but counts each one toward the token's size (4096 for the
# typed readers), so the first read ends within 4096 bytes with the FATAL
# "Buffer overflow: " naming line 1 of /dev/zero, exit status 2 (a FATAL), and no SIM file.
# A wrong build reads for ever: the run is bounded by timeout (60 s; the read takes ms).
# Native only: /dev/zero is a POSIX device.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" input-endless
if [ -n "${NV_RUNNER:-}" ]; then
  echo "skipped under $NV_RUNNER: no /dev/zero on Windows"
  exit 0
fi
sed 's#^time-weather.wth.*#/dev/zero ! an endless input#' "$HERE/time-weather.prj" >endless.prj
grep -q '^/dev/zero' endless.prj || fail "the weather file line was not replaced"
timeout 60 "$ENGINE" endless.prj </dev/null >endless.out 2>endless.err
st=$?
[ "$st" != 124 ] || fail "still reading /dev/zero after 60 s"
[ "$st" = 2 ] || { fail "exit status $st, expected 2"; run_report endless; }
grep -q "Buffer overflow: .*line 1 of /dev/zero" endless.xlog || fail "no buffer overflow naming /dev/zero in the log"
[ ! -e endless.sim ] || fail "a SIM file was kept"
[ "$FAILS" = 0 ] && echo "ok" || { echo "$FAILS failure(s)"; exit 1; }
