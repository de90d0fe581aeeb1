#!/usr/bin/env bash
# cfd-couple-diverge: a coupled CFD zone whose model diverges stops the run.
#   $1 the engine, $2 this folder.
#
# examples/cfd-room.prj (a 27 m3 room as the CFD zone, a supply fan in and an orifice out)
# with the fan's 0.01 kg/s made 3 kg/s and the multigrid solver (solv 1): the CFD model's
# residuals overflow to NaN after about a hundred iterations. Coupling methods 1 and 2 must
# then end with exit status 2 and the FATAL naming the case and the iteration, not with
# "Simulation completed successfully.", and leave neither the SIM file nor any CFD output
# (".cmo", ".mon", ".bal", ".ret", ".dat", ".out", ".var") holding NaN.
set -u
ENGINE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
HERE=$(cd "$2" && pwd)
RUN=${NV_RUNNER:-}
if [ -n "$RUN" ] && ! command -v "$RUN" >/dev/null 2>&1; then RUN=$HERE/../../scripts/wine-run.sh; fi
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-cfd-couple-diverge.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
PYTHONPATH="$HERE" python3 - "$ENGINE" "$HERE/../../examples" "$RUN" <<'EOF'
import os
import re
import shutil
import sys
from cfd_case import Checks, replace, run_engine

engine, examples, runner = sys.argv[1], sys.argv[2], sys.argv[3]
c = Checks('cfd-couple-diverge')
prj = open(os.path.join(examples, 'cfd-room.prj')).read()
prj = replace(prj, '\n 0.01 0\n', '\n 3 0\n')   # the supply fan's mass flow, kg/s
cfd_line = '   1  1.00e-02    0    0   10     1    0      0  1.00e-03  1.00e-03'
for method in (1, 2):
    line = '   %d  1.00e-02    0    0   10     1    1      0  1.00e-03  1.00e-03' % method
    open('cfd-room.prj', 'w').write(replace(prj, cfd_line, line))
    shutil.copy(os.path.join(examples, 'cfd-room_room.CFD'), '.')
    st, out = run_engine(engine, runner, 'cfd-room')
    what = 'method %d' % method
    c.true('%s: exit status 2 (%d)' % (what, st), st == 2)
    c.true('%s: FATAL naming the case and the iteration' % what,
           re.search(r'FATAL The CFD run of \S*cfd-room_room\.CFD diverged at iteration [0-9]+: the \S+ residual is -?nan',
                     out) is not None)
    c.true('%s: no success line' % what, 'Simulation completed successfully.' not in out)
    left = [f for f in os.listdir('.') if f.endswith(('.sim', '.cmo', '.mon', '.bal', '.ret', '.dat', '.out', '.var'))]
    c.true('%s: no result file left (%s)' % (what, left), not left)
c.done()
EOF
