#!/usr/bin/env bash
# mf-cvode-inputs: the CVODE transport solver (mf_solver 2, BDF, relative tolerance 1e-6,
# absolute 1e-13 kg) where inputs, sinks and the make-up of the air change the equations.
# Room of mf-room.prj: M = 101325 x 50 / (287.055 x 293.15) = 60.20487 kg, F = 0.01 kg/s of
# clean outdoor air, tau = M / F = 6020.487 s; 00:00 to 06:00, listed every 600 s. Values are
# compared with their closed forms at 1e-4 relative plus 1e-10 (cvode-prj.bash).
#   sched: a ccf source G = 1e-6 kg/s of A times a week schedule 0, 1 from 01:00, 0.5 from
#     03:00. The run is cut at both points (3 segments, 3 re-initialisations with the end's):
#     C = 0 to 01:00; C = (G/F)(1 - exp(-(t - 3600)/tau)) to 03:00;
#     C = G/(2F) + (C(10800) - G/(2F)) exp(-(t - 10800)/tau) after.
#   dvf: the same multiplier from a discrete value file (Mult: 0, 1 at 01:00, 0.5 at 03:00):
#     the same closed form; the file's entries cut the run as the schedule's points do.
#   cvf: the multiplier from a continuous value file with an entry of 1 every 600 s: C =
#     (G/F)(1 - exp(-t/tau)) and every entry ends a segment (36 re-initialisations).
#   airflow: the decay A = 1e-4 exp(-t/tau) with transient airflow and the storage term on
#     (dodMdt): the airflow step reads 1/dt of the clock, which CVODE's first sub-second steps
#     must leave finite and positive.
#   sensor: the room's temperature follows a week schedule, 293.15 K, 303.15 K from 01:00; a
#     sensor with time constant tau_s = 1800 s reads it, and a report node logs it at each
#     listing time (the control log makes every listing time a segment end). The sensor reads
#     the temperature its step starts with, so the first evaluation after the change (01:00)
#     still sees 293.15 and from then on S(t) = 303.15 - 10 exp(-(t - 3600)/tau_s) exactly at
#     every evaluation, whatever CVODE's steps, provided each lag factor exp(-dt/tau_s) takes
#     the step actually taken.
#   bls-var: a boundary-layer sink of A (h 1e-3 m/s, rhof 1.2 kg/m3, kp 100, ms 0.5 kg/m2,
#     mult 10): a = h rhof mult = 0.012 kg/s, b = a / kp = 1.2e-4 kg/s, Ms = 5 kg, C0 = 1e-4:
#       M dC/dt = -(F + a) C + b S,  Ms dS/dt = a C - b S;
#     x = (C, S) = exp(K t) x0, K = [[-(F + a)/M, b/M], [a/Ms, -b/Ms]], by Sylvester's formula
#     exp(K t) = (e^(l1 t) (K - l2 I) - e^(l2 t) (K - l1 I)) / (l1 - l2), l1,2 the eigenvalues.
#     The store's last value is the run log's "Final boundary layer concentrations" ("%13.5e").
#   bls-fixed: the same sink in the room made a constant-concentration zone (flags 0x01) at
#     C0 = 1e-4: S = kp C0 (1 - exp(-b t / Ms)), at 6 h 100 x 1e-4 (1 - exp(-0.5184)) = 4.04523e-3.
#     The room's column holds a known value: a Newton correction must not see it.
#   nontrace: mf-nontrace.prj (dry air and vapour, F = 0.01 kg/s of air with 1 % vapour into a
#     dry room). CVODE's state is the species' masses; the air mass is their sum, which the
#     equal in- and outflow keep at M0 = 101325 x 50 / (287.0552 x 293.15) = 60.20483 kg, so
#     Vap = 0.01 (1 - exp(-0.01 t / M0)) and Air = 1 - Vap.
#   series: mf-series.prj made transient, sinks off: F = 0.1 kg/s through Room1 then Room2,
#     sources G1 = 1e-6, G2 = 2e-6 kg/s, both rooms start clean, tau = M / F = 602.0487 s:
#     C1 = g1 (1 - e^(-t/tau)), C2 = g1 + g2 - (g1 + g2 + g1 t/tau) e^(-t/tau), g = G/F.
#   filter: mf-filter.prj made transient: F = 0.1 kg/s of outdoor air (1e-5 kg/kg CO2)
#     through a 40 % filter into a clean room: C = 0.6e-5 (1 - e^(-t/tau)), tau = 602.0487 s.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/mf-read.bash"
. "$2/cvode-prj.bash"
e2e_setup "$1" "$2" mf-cvode-inputs

M=$(awk 'BEGIN { printf "%.10g", 101325 * 50 / (287.055 * 293.15) }')
SCHED_C='G = 1e-6; F = 0.01; tau = M / F; c1 = G / F * (1 - exp(-7200 / tau))
  a = t <= 3600 ? 0 : t <= 10800 ? G / F * (1 - exp(-(t - 3600) / tau)) : G / (2 * F) + (c1 - G / (2 * F)) * exp(-(t - 10800) / tau)'
SOURCE_A='1 ! source/sink elements:
1 A ccf SrcA
constant source of A
 1e-06 0 0 0'
# source NAME SCHEDULE CDVF: the room with the source of A on week schedule SCHEDULE (0 none)
# and value file column CDVF ("0", "1 Mult" the CVF's, "2 Mult" the DVF's)
source() {
  SECTION="$SOURCE_A" mf_section "$HERE/mf-room.prj" "source/sink elements:" >"$1.s0"
  SECTION="1 ! source/sinks:
  1   1   1   $2   0  1  0  0 0 0  0 0 0 -1 0 $3 0" mf_section "$1.s0" "source/sinks:" >"$1.s1"
}
STEPS='1 ! day-schedules:
! # npts shap utyp ucnv name
  1    4    0    1    0 Steps
0, 1 from 01:00, 0.5 from 03:00
 00:00:00 0
 01:00:00 1
 03:00:00 0.5
 24:00:00 0.5'
WEEK='1 ! week-schedules:
! # utyp ucnv name
  1    1    0 Week
every day
 1 1 1 1 1 1 1 1 1 1 1 1'
with_week() {  # IN OUT DAY-SCHEDULES
  SECTION="$3" mf_section "$1" "day-schedules:" >"$2.w0"
  SECTION="$WEEK" mf_section "$2.w0" "week-schedules:" >"$2"
}
value_file() {  # IN OUT LINE CVF|DVF
  if [ "$4" = CVF ]; then awk -v f="$3" '/^null ! no continuous values file/ { $1 = f } { print }' "$1" >"$2"
  else awk -v f="$3" '/^null ! no discrete values file/ { $1 = f } { print }' "$1" >"$2"; fi
}

# sched
source sched 1 0
with_week sched.s1 sched.b "$STEPS"
cvode_prj sched.b sched.prj 0 0
if run_completed sched; then
  COLS=7 check sched "$SCHED_C"
  [ "$(reinits_of sched)" = 3 ] || fail "sched: $(reinits_of sched) re-initialisations, expected 3"
fi

# dvf
cat >dvf.dvf <<'DVF'
DiscreteValuesFile NorvelW 2.1
! the source's multiplier: 0 at the start, 1 from 01:00, 0.5 from 03:00
source multiplier
1/1 1/2
1
Mult 0   ! column 1
1/1 01:00:00  1 1
1/1 03:00:00  1 0.5
DVF
source dvf 0 "2 Mult"
value_file dvf.s1 dvf.b dvf.dvf DVF
cvode_prj dvf.b dvf.prj 0 0
if run_completed dvf; then
  COLS=7 check dvf "$SCHED_C"
  [ "$(reinits_of dvf)" -ge 3 ] || fail "dvf: $(reinits_of dvf) re-initialisations, expected at least 3"
fi

# cvf
{
  printf 'ContinuousValuesFile NorvelW 2.1\n! the source multiplier, 1 at an entry every 600 s\nsource multiplier\n1/1 1/2\n1\nMult   ! column 1\n'
  for ((t = 0; t < 86400; t += 600)); do printf '1/1 %02d:%02d:00  1.0\n' $((t / 3600)) $((t % 3600 / 60)); done
  printf '1/2 00:00:00  1.0\n'
} >cvf.cvf
source cvf 0 "1 Mult"
value_file cvf.s1 cvf.prj.b cvf.cvf CVF
cvode_prj cvf.prj.b cvf.prj 0 0
if run_completed cvf; then
  COLS=7 check cvf 'a = 1e-4 * (1 - E)'
  [ "$(reinits_of cvf)" -ge 36 ] || fail "cvf: $(reinits_of cvf) re-initialisations, expected 36 (one per entry)"
fi

# transient airflow with the storage term
awk '/^   1  0.0 0.0 0.0$/ { $2 = "1e-4" }
  prev ~ /^!sim_af/ { $1 = 1 }
  prev ~ /^!tsdens/ { $7 = 1 }
  { print; prev = $0 }' "$HERE/mf-room.prj" >airflow.b
cvode_prj airflow.b airflow.prj 0 0
run_completed airflow && COLS=7 check airflow 'a = 1e-4 * E'

# sensor
awk '/^   1 0x03   0   0   0   1 .* Room/ { $3 = 1 }
  prev ~ /^!rzf rzm rz1 csm srf log/ { $6 = 1 }
  { print; prev = $0 }' "$HERE/mf-room.prj" >sensor.b0
with_week sensor.b0 sensor.b1 '1 ! day-schedules:
! # npts shap utyp ucnv name
  1    3    0    1    0 Temp
293.15 K, 303.15 K from 01:00
 00:00:00 293.15
 01:00:00 303.15
 24:00:00 303.15'
SECTION='2 ! control nodes:
! # typ seq f n  c1  c2 name
  1 sns   1 2 0   0   0 TSens
room temperature, time constant 1800 s
 0 1 1800 0 1 1 1 0 0 0 0 none
  2 log   2 0 1   1   0 LSens
report of node 1
 0 1 0 TSens -' mf_section sensor.b1 "control nodes:" >sensor.b2
cvode_prj sensor.b2 sensor.prj 0 0
if run_completed sensor; then
  tr -d '\r' <sensor.log 2>/dev/null | awk '$3 ~ /^[0-9]+$/ && !seen[$3]++ { print $3, $4 }' >sensor.got
  awk '{ t = $1; want = t <= 3600 ? 293.15 : 303.15 - 10 * exp(-(t - 3600) / 1800); d = $2 - want; if (d < 0) d = -d
      n++; if (d > 2e-4) { if (bad < 6) printf "FAIL: sensor at %d: %s, expected %.6f\n", t, $2, want; bad++ } }
    END { if (n < 30) { printf "FAIL: sensor: %d log lines\n", n; bad++ } exit bad > 0 }' sensor.got || FAILS=$((FAILS + 1))
fi

# boundary-layer sink in a variable and in a fixed-concentration room
BLS='1 ! source/sink elements:
1 A bls SorbA
boundary layer sink of A
 0.001 1.2 100 0.5 0 0 0'
for v in "bls-var 0x03" "bls-fixed 0x01"; do
  set -- $v
  awk -v f="$2" '/^   1  0.0 0.0 0.0$/ { $2 = "1e-4" }
    /^   1 0x03   0   0   0   1 .* Room/ { $2 = f }
    { print }' "$HERE/mf-room.prj" >"$1.b0"
  SECTION="$BLS" mf_section "$1.b0" "source/sink elements:" >"$1.b1"
  SECTION="1 ! source/sinks:
  1   1   1   0   0  10  0  0 0 0  0 0 0 -1 0 0 0" mf_section "$1.b1" "source/sinks:" >"$1.b2"
  cvode_prj "$1.b2" "$1.prj" 0 0
  run_completed "$1" || continue
  store=$(awk '/^Sink #  Mass Fraction/ { getline; v = $2 } END { print v }' "$1.xlog")
  if [ "$1" = bls-var ]; then
    # C and S by Sylvester's formula, at every listing and at 6 h
    SYL='F = 0.01; aa = 0.012; bb = 1.2e-4; Ms = 5
      k11 = -(F + aa) / M; k12 = bb / M; k21 = aa / Ms; k22 = -bb / Ms
      tr = k11 + k22; det = k11 * k22 - k12 * k21; r = sqrt(tr * tr / 4 - det); l1 = tr / 2 + r; l2 = tr / 2 - r
      e1 = exp(l1 * t); e2 = exp(l2 * t); x0 = 1e-4
      a = (e1 * (k11 - l2) - e2 * (k11 - l1)) / (l1 - l2) * x0
      s = (e1 * k21 - e2 * k21) / (l1 - l2) * x0'
    COLS=7 check bls-var "$SYL"
    want=$(awk -v M="$M" "BEGIN { t = 21600; $SYL; printf \"%.6e\", s }")
  else
    COLS=7 check bls-fixed 'a = 1e-4'
    want=$(awk 'BEGIN { printf "%.6e", 100 * 1e-4 * (1 - exp(-1.2e-4 * 21600 / 5)) }')
  fi
  awk -v g="$store" -v w="$want" 'BEGIN { d = g - w; if (d < 0) d = -d; exit !(g != "" && d <= 1e-4 * w) }' ||
    fail "$1: store's last value $store, expected $want"
done

# non-trace species
cvode_prj "$HERE/mf-nontrace.prj" nontrace.prj 0 0
M0=$(awk 'BEGIN { printf "%.10g", 101325 * 50 / (8314.41 / 28.9645 * 293.15) }')
run_completed nontrace && M=$M0 COLS="7 6" check nontrace 'b = 0.01 * (1 - E); a = 0.01 * (1 - E); b = 1 - a'

# two rooms in series with sources; a room behind a filter
awk '$1 ~ /^[34]$/ && NF == 17 && prev_ss { $6 = 0 }
  /! source\/sinks:/ { prev_ss = 1 }
  /^-999/ { prev_ss = 0 }
  { print }' "$HERE/mf-series.prj" >series.b0
transient series.b0 series.b1
cvode_prj series.b1 series.prj 0 0
run_completed series && COLS="5 7" check series 'tau = 602.0487; e = exp(-t / tau); g1 = 1e-5; g2 = 2e-5
  a = g1 * (1 - e); b = g1 + g2 - (g1 + g2 + g1 * t / tau) * e'
transient "$HERE/mf-filter.prj" filter.b
cvode_prj filter.b filter.prj 0 0
run_completed filter && COLS=5 check filter 'a = 0.6e-5 * (1 - exp(-t / 602.0487))'

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "cvode inputs: schedules, value files, airflow, sensors, sinks, non-trace air and chains follow their closed forms"
