#!/usr/bin/env bash
# run-readonly: a project whose folder cannot take the run log. Every run, the input test
# (-t) too, writes its log beside the project: the engine ends with exit 2 and says on
# standard error which file it could not create and that the folder must be writable, and
# leaves nothing there. The folders: one that does not exist, and one that cannot be written
# (a folder without write permission; as root, who may write anywhere, /sys, which is
# mounted read-only, when it is).
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" run-readonly
if [ ${#RUNNER[@]} -gt 0 ]; then echo "run-readonly: POSIX permissions; nothing to run under $NV_RUNNER"; exit 0; fi

folders=("$E2E_WORK/missing")
if [ "$(id -u)" != 0 ]; then
  mkdir locked && cp "$HERE/steady-one-zone-fan.prj" locked/p.prj && chmod a-w locked
  folders+=("$E2E_WORK/locked")
elif ! touch /sys/nv-write-test 2>/dev/null; then
  folders+=(/sys)
fi
for dir in "${folders[@]}"; do
  before=$(ls -A "$dir" 2>/dev/null | sort | tr '\n' ' ')
  for args in "" "-t"; do
    "$ENGINE" "$dir/p.prj" $args </dev/null >out 2>err
    st=$?
    [ "$st" = 2 ] || fail "$dir $args: exit status $st, expected 2"
    grep -q "Could not create the run log $dir/p.xlog .*the project's folder must be writable" err ||
      fail "$dir $args: no message naming the run log: $(head -c 300 err)"
    after=$(ls -A "$dir" 2>/dev/null | sort | tr '\n' ' ')
    [ "$after" = "$before" ] || fail "$dir $args: files before '$before', after '$after'"
  done
done
[ -d locked ] && chmod u+w locked

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "run-readonly: a folder that cannot take the run log is named on standard error"
