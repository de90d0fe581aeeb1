#!/usr/bin/env bash
# mf-cvode: the CVODE transport solver (mf_solver 2) in the room of mf-room.prj: air mass
# M = Pb V / (R_air T) = 101325 x 50 / (287.055 x 293.15) = 60.20487 kg, swept by F = 0.01 kg/s
# of clean outdoor air, so tau = M / F = 6020.487 s. CVODE integrates the species masses M C
# with relative tolerance 1e-6 and absolute tolerance 1e-13 kg; every value below is compared
# with its closed form at 1e-4 relative (the SIM file keeps 7 digits) plus 1e-10 absolute.
#   decay (BDF) and adams (Adams-Moulton): A0 = 1e-4 at 00:00, A = A0 exp(-t / tau), listed
#     every 600 s; no control or summary needs listing stops, so the run is one segment and
#     every listing is CVODE's interpolant at a time inside a step.
#   chain: A -> B -> C, k1 = 5e-4, k2 = 2e-4 1/s (E = exp(-t / tau)):
#     A = A0 exp(-k1 t) E,  B = A0 k1 / (k2 - k1) (exp(-k1 t) - exp(-k2 t)) E,
#     C = A0 E - A - B (the reactions move mass between species: A + B + C decays as A alone).
#   stiff: A -> B with k1 = 1 1/s (k1 tau = 6020): A = A0 exp(-k1 t) E, B = A0 (1 - exp(-k1 t)) E.
#     BDF must take far fewer steps ("time steps" in the log) than Adams-Moulton (at least
#     half as few), and than a fixed step of like accuracy: the trapezoidal factor per step
#     (1 - a/2) / (1 + a/2), a = k1 dt, is off e^-a by about a^3 / 12, which stays within
#     1e-4 for a <= 0.106, i.e. dt = 0.1 s: 216000 steps over the 6 h.
#   late (start 00:10, listing 3600 s): the run starts at 600 s; the first listing is at
#     600 + 3600 s; A = A0 exp(-(t - 600) / tau).
#   night (Jan01 18:00 to Jan02 06:00, listing 1 h): across midnight the state carries on:
#     A = A0 exp(-(elapsed) / tau), the record of 00:00 of Jan02 included; CVODE is started
#     again at midnight.
#   dtmax 60 s: NOTE "CVODE max step [s] =" and at least 6 h / 60 s = 360 steps; dtmax 0
#     (every other run) sets no maximum and writes no NOTE.
# Refusals (exit 2, each ERROR then FATAL "Please try another transport solver"): a burst
# source (brs), cyclic contaminants (sim_mf 3: "CVODE requires transient calculations") and the
# BCG solver on the cvode line ("CVODE cannot use BCG matrix method").
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/mf-read.bash"
. "$2/cvode-prj.bash"
e2e_setup "$1" "$2" mf-cvode

M=$(awk 'BEGIN { printf "%.10g", 101325 * 50 / (287.055 * 293.15) }')

initialA "$HERE/mf-room.prj" base.prj

# decay, adams
for v in "decay 0" "adams 1"; do
  set -- $v
  cvode_prj base.prj "$1.prj" "$2" 0
  run_completed "$1" || continue
  grep -q "Solving mass transport system with vode/$([ "$2" = 0 ] && echo BDF || echo Adams-Moulton) solver" "$1.xlog" ||
    fail "$1: no solver line in the log"
  grep -q "CVODE max step" "$1.xlog" && fail "$1: a max step NOTE without dtmax"
  check "$1" 'a = 1e-4 * E'
  [ "$(wc -l <"$1.room")" = 37 ] || fail "$1: $(wc -l <"$1.room") records, expected 37 (00:00 to 06:00 by 600 s)"
done

# chain
withReaction base.prj chain.b 5e-4 2e-4
cvode_prj chain.b chain.prj 0 0
run_completed chain && check chain 'k1 = 5e-4; k2 = 2e-4; a = 1e-4 * exp(-k1 * t) * E
  b = 1e-4 * k1 / (k2 - k1) * (exp(-k1 * t) - exp(-k2 * t)) * E; c = 1e-4 * E - a - b'

# stiff: BDF against Adams-Moulton
withReaction base.prj stiff.b 1 0
for v in "stiff-bdf 0" "stiff-adams 1"; do
  set -- $v
  cvode_prj stiff.b "$1.prj" "$2" 0
  run_completed "$1" && check "$1" 'a = 1e-4 * exp(-t) * E; b = 1e-4 * (1 - exp(-t)) * E'
done
nb=$(steps_of stiff-bdf); na=$(steps_of stiff-adams)
echo "stiff: BDF $nb steps, Adams-Moulton $na steps, a fixed trapezoidal step of like accuracy 216000"
[ "$nb" -gt 0 ] && [ $((nb * 2)) -lt "$na" ] || fail "stiff: BDF $nb steps, Adams-Moulton $na: BDF should take far fewer"
[ "$nb" -gt 0 ] && [ $((nb * 100)) -lt 216000 ] || fail "stiff: BDF $nb steps, not far below the fixed step's 216000"

# late start, listing hourly
times base.prj late.b 00:10:00 06:00:00 01:00:00
cvode_prj late.b late.prj 0 0
if run_completed late; then
  # the end (21600 s) is no listing time: the last record there is the day's summary
  check late 'a = 1e-4 * exp(-0.01 * (t - 600) / M)' '(t - 600) % 3600 == 0'
  awk 'NR == 2 && $2 != 4200 { exit 1 }' late.room || fail "late: second record at $(awk 'NR == 2 { print $2 }' late.room), expected 4200"
fi

# across midnight
times base.prj night.b 18:00:00 "Jan02 06:00:00" 01:00:00
cvode_prj night.b night.prj 0 0
if run_completed night; then
  check night 'a = 1e-4 * exp(-0.01 * (t - 64800) / M)'
  grep -q "^2 0 " night.room || fail "night: no record at 00:00 of Jan02"
  # CVODE starts again at 24:00 (the segment's end), at 00:00 of Jan02 and at the run's end
  [ "$(reinits_of night)" -ge 3 ] || fail "night: $(reinits_of night) re-initialisations, expected 3"
fi

# dtmax
cvode_prj base.prj dtmax.prj 0 60
if run_completed dtmax; then
  grep -q "CVODE max step \[s\] = *60" dtmax.xlog || fail "dtmax: no NOTE of the max step"
  [ "$(steps_of dtmax)" -ge 360 ] || fail "dtmax: $(steps_of dtmax) steps, expected at least 360"
  check dtmax 'a = 1e-4 * E'
fi

# refusals
cvode_prj base.prj bcg.prj 0 0 1
refused bcg "CVODE cannot use BCG matrix method"
awk 'prev ~ /^!sim_mf/ { $1 = 3 } { print; prev = $0 }' base.prj >cyclic.b
cvode_prj cyclic.b cyclic.prj 0 0
refused cyclic "CVODE requires transient calculations"
SECTION="1 ! source/sink elements:
1 C brs BurstC
burst of C
 0.001 0" mf_section base.prj "source/sink elements:" >burst.b0
SECTION="1 ! source/sinks:
  1   1   1   0   0  1  0  0 0 0  0 0 0 -1 0 0 0" mf_section burst.b0 "source/sinks:" >burst.b1
cvode_prj burst.b1 burst.prj 0 0
refused burst "CVODE does not support burst sources"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "cvode: decay, reactions, segments and refusals follow their closed forms"
