#!/usr/bin/env bash
# cfd-couple-restart: a coupled restart (var 1) whose CFD zone disagrees with the network is
# refused.
#   $1 the engine, $2 this folder.
#
# examples/cfd-room.prj (a 27 m3 room as the CFD zone: a supply fan brings F = 0.01 kg/s in,
# an orifice exhausts it) with one trace species and steady contaminants. A method-2 run
# writes the ".var" fields and the ".cpr" records with every opening a mass-flow one (method
# 2 has mass-flow boundaries only). A restart with method 3 and var 1 reads both without
# iterating the flow:
#   - exhaust asking for a mass-flow boundary: the zone keeps F in and F out, network and CFD
#     agree (sum |m_net - m_cfd| = 0), status 0 and no WARNING;
#   - exhaust asking for a pressure boundary: the restart makes it a pressure outlet at the
#     ".cpr" pressure beside fields solved without it; the exhaust then carries almost nothing
#     (a few 1e-6 kg/s) against the fan's 0.01 kg/s in: network and CFD flows differ by about 1
#     of the inlet flow, far above cfdcnvg. The run ends with status 2 and the FATAL saying so,
#     without the success line; the ".var" and ".cpr" files it was given and the method-2
#     run's ".cmo" are left as they were, and no work file ".tmp" is left.
set -u
ENGINE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
HERE=$(cd "$2" && pwd)
RUN=${NV_RUNNER:-}
if [ -n "$RUN" ] && ! command -v "$RUN" >/dev/null 2>&1; then RUN=$HERE/../../scripts/wine-run.sh; fi
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-cfd-couple-restart.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
PYTHONPATH="$HERE" python3 - "$ENGINE" "$HERE/../../examples" "$RUN" <<'EOF'
import os
import re
import shutil
import sys
from cfd_case import Checks, replace, run_engine

engine, examples, runner = sys.argv[1], sys.argv[2], sys.argv[3]
c = Checks('cfd-couple-restart')
base = open(os.path.join(examples, 'cfd-room.prj')).read()
base = replace(base, '!sim_mf slae rs maxi   relcnvg   abscnvg relax gamma ucc\n    0 ',
               '!sim_mf slae rs maxi   relcnvg   abscnvg relax gamma ucc\n    1 ')   # steady contaminants
base = replace(base, '0 ! contaminants:\n0 ! species:\n', '1 ! contaminants:\n  1\n1 ! species:\n'
               '  1 1 0  30.0000  0.0000e+00  0.0000e+00  0.0000e+00  2.0000e-05  0.0000e+00  1.0000e+03  '
               '0.0000e+00 0 0 0 0 0 T\ntracer\n')
base = replace(base, '0 ! initial zone concentrations:\n', '1 ! initial zone concentrations:\n   1 0\n')
cfd_line = '   1  1.00e-02    0    0   10'
fatal = re.compile(r"FATAL The restarted coupling's CFD zone disagrees with the network: network and CFD flows "
                     r"differ by (\S+) of the inlet flow \(cfdcnvg 0\.01\)")
for kind, pressure in (('1 0 1', False), ('1 1 1', True)):
    what = 'exhaust of boundary kind %s' % ('pressure' if pressure else 'mass flow')
    prj = replace(base, 'exhaust 1 0 1', 'exhaust ' + kind)
    shutil.copy(os.path.join(examples, 'cfd-room_room.CFD'), '.')
    open('cfd-room.prj', 'w').write(replace(prj, cfd_line, '   2  1.00e-02    0    0   10'))
    st, out = run_engine(engine, runner, 'cfd-room')
    c.true('%s: method-2 run, exit status 0 (%d)' % (what, st), st == 0 and os.path.exists('cfd-room.cpr'))
    open('cfd-room.prj', 'w').write(replace(prj, cfd_line, '   3  1.00e-02    1    0   10'))
    kept = {f: open(f, 'rb').read() for f in ('cfd-room.cpr', 'cfd-room_room.var', 'cfd-room_room.cmo')}
    st, out = run_engine(engine, runner, 'cfd-room')
    m = fatal.search(out)
    if pressure:
        c.true('%s: restart refused, exit status 2 (%d)' % (what, st),
               st == 2 and 'Simulation completed successfully.' not in out)
        c.true('%s: the disagreement FATAL' % what, m is not None)
        if m:
            c.near('%s: share of the inlet flow' % what, float(m.group(1)), 1.0, 0.01)
        for f, data in kept.items():
            c.true('%s: %s left as it was' % (what, f), os.path.exists(f) and open(f, 'rb').read() == data)
        left = [f for f in os.listdir('.') if f.endswith('.tmp')]
        c.true('%s: no work file left (%s)' % (what, left), not left)
    else:
        c.true('%s: restart, exit status 0 (%d)' % (what, st), st == 0 and 'Simulation completed successfully.' in out)
        c.true('%s: no FATAL or WARNING' % what, m is None and 'WARNING' not in out)
    for f in os.listdir('.'):
        os.remove(f)
c.done()
EOF
