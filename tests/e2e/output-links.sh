#!/usr/bin/env bash
# output-links: an output of a run that exists as a symbolic link to some other file is
# replaced by the run's own file; the file the link pointed to keeps its bytes. Every output
# of a transient run with all its result files on (the log, the SIM file and its temporary,
# the restart file's temporary, summaries, CEX detail, zone detail files, CSM) is a link to
# a file of its own beforehand; after the run each is a plain file with the run's results
# (the completion line, a SIM file of the run's size) and every linked-to file is unchanged.
#   $1 the engine program, $2 this folder. Native only: links need privileges on Windows.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" output-links
if [ -n "${NV_RUNNER:-}" ]; then echo "output-links: skipped under $NV_RUNNER"; exit 0; fi

awk 'prev ~ /^!list doDlg/ { $3 = 1; $4 = 1; $5 = 1 }
     prev ~ /^!rzf rzm rz1/ { $1 = 1; $2 = 1 }
     { print; prev = $0 }' "$HERE/summary-rooms.prj" >p.prj

OUTPUTS="p.xlog p.sim p.sim.tmp p.rst.tmp p.ach p.age p.cbw p.cex p_CO2.cex p.csm p.rzf p.rzm p.rxr"
mkdir keep
for f in $OUTPUTS; do
  printf 'not a result: %s\n' "$f" >"keep/$f"
  ln -s "keep/$f" "$f"
done

run_engine p
st=$?
[ "$st" = 0 ] || { fail "exit status $st"; run_report p; }
for f in $OUTPUTS; do
  [ "$(cat "keep/$f")" = "not a result: $f" ] || fail "$f: written through its link into keep/$f"
  case $f in
    *.tmp) [ -e "$f" ] || [ -L "$f" ] && fail "$f left behind" ;;
    *) [ -L "$f" ] && fail "$f is still a link"
       [ -f "$f" ] && [ -s "$f" ] || fail "$f: no result written" ;;
  esac
done
grep -q "Simulation completed successfully." p.xlog 2>/dev/null || fail "p.xlog: no completion line"
[ -f p.rst ] && [ ! -L p.rst ] || fail "no restart file of the run"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "output-links: all passed"
