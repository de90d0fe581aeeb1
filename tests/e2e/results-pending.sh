#!/usr/bin/env bash
# results-pending: result files that the run control asks for but this build does not write
# yet are named by one WARNING each ("... not written by this build"); the run still
# completes and writes its SIM file. The project: mf-filter's two rooms with a filter and
# a steady contaminant, its airflow made transient (sim_af 1) so that every switch applies,
# with in turn each switch set alone (a table row: switch line, field, the file named), then
# all at once (one warning per file); with none set, no such warning. A switch the run cannot use
# (CBW without contaminants: the steady one-zone fan project) is dropped without one.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" pending

# set NAME LINE FIELD: the fixture with field FIELD of the line after the comment LINE set to 1
set_switch() {
  awk -v line="$2" -v field="$3" 'prev == line { $field = 1 } { print; prev = $0 }' "$1.prj" >"$1.tmp" &&
    mv "$1.tmp" "$1.prj"
}
VOL='!vol ach -bw cbw exp -bw age -bw'
RZF='!rzf rzm rz1 csm srf log'
BCX='!bcx dcx pfq zfq zcq'

awk 'prev ~ /^!sim_af/ { $1 = 1 } { print; prev = $0 }' "$HERE/mf-filter.prj" >base.prj
all=()
files=()
while IFS='|' read -r tag line field text; do
  [ -n "$tag" ] || continue
  case $line in vol) l=$VOL ;; rzf) l=$RZF ;; bcx) l=$BCX ;; esac
  cp base.prj "$tag.prj"
  set_switch "$tag" "$l" "$field"
  all+=("$l|$field")
  files+=("$text")
  run_completed "$tag" || continue
  [ -s "$tag.sim" ] || fail "$tag: no SIM file"
  n=$(grep -c "not written by this build" "$tag.xlog")
  [ "$n" = 1 ] || fail "$tag: $n warnings, expected 1"
  grep -B1 "$text.*: asked for by the run control, not written by this build" "$tag.xlog" | grep -q "^WARNING" ||
    fail "$tag: no warning naming '$text'"
done <<'TABLE'
TABLE

cp base.prj every.prj
for a in "${all[@]}"; do set_switch every "${a%|*}" "${a#*|}"; done
# The EBW file is written now: its switches ask for no warning.
set_switch every "$VOL" 5
set_switch every "$VOL" 6
want=0
[ ${#files[@]} -gt 0 ] && want=$(printf '%s\n' "${files[@]}" | sort -u | wc -l)
if run_completed every; then
  n=$(grep -c "not written by this build" every.xlog)
  [ "$n" = "$want" ] || fail "every: $n warnings, expected $want (one per file)"
fi
cp base.prj none.prj
if run_completed none; then
  grep -q "not written by this build" none.xlog && fail "none: a warning without a switch set"
fi
cp "$HERE/steady-one-zone-fan.prj" nocontam.prj
set_switch nocontam "$VOL" 4
if run_completed nocontam; then
  grep -q "not written by this build" nocontam.xlog && fail "nocontam: a warning for CBW without contaminants"
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "results-pending: one warning per result file asked for and not written"
