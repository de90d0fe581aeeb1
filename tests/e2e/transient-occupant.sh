#!/usr/bin/env bash
# transient-occupant: an occupant who stays all day in the example tracer room and releases
# G = 5e-9 kg/s of SF6. The room of air mass M is swept by F = 0.005 kg/s of clean outdoor
# air and starts at C0 = 1e-6 kg/kg = G / F, the balance M dC/dt = G - F C: the
# concentration must hold at C0 through the day's 144 steps. The occupant's zone is found
# during the run, long after the project's building records were released; without the
# source the tracer would fall to C0 exp(-F t / M), about 0.1 % of C0, by the end.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" occupant
EXAMPLES="$HERE/../../examples"

cp "$EXAMPLES/tracer-day.prj" "$EXAMPLES/tracer-day.wth" .
awk '
  /^0 ! occupancy schedules:/ {
    print "1 ! occupancy schedules: in the room all day"
    print "1 2 0 AllDay"
    print "occupant in zone 1 from start to end of day"
    print " 00:00:00 1 0 0 1"
    print " 24:00:00 1 0 0 1"
    next
  }
  /^0 ! exposures:/ {
    print "1 ! exposures: one occupant releasing SF6"
    print "1 1 1 1.0 0"
    print "tracer source carried by the occupant"
    print " 1 1 1 1 1 1 1 1 1 1 1 1 ! occ. schd"
    print " SF6 0 5e-09 0 0 ! occ. gen"
    next
  }
  { print }' tracer-day.prj >occupant.prj
grep -q "^1 ! exposures" occupant.prj || { echo "FAIL: the example project has no exposure section to fill"; exit 1; }

run_completed occupant || { echo "$FAILS failure(s)"; exit 1; }
grep -q "^ *144 time steps" occupant.xlog || fail "occupant: not 144 time steps ($(grep 'time steps' occupant.xlog))"

# the room's SF6 of every record
sim_first_zone_series occupant.sim occupant.c
# C0 = G / F with G and F as the engine holds them (floats): within 1e-4 of 1e-6 at every step
awk 'BEGIN { C0 = 5e-9 / 0.005 }
  { d = ($3 - C0) / C0; if (d < 0) d = -d
    if (d > 1e-4) { printf "FAIL: %s %s: %s, expected %.7g\n", $1, $2, $3, C0; bad++ } }
  END { if (NR < 25) { printf "FAIL: %d records, expected at least 25\n", NR; bad++ } exit bad > 0 }' occupant.c ||
  FAILS=$((FAILS + 1))

# The same with the short time step transport: its step C' = (dt (G + F Ca) + M C) / (M + F dt)
# keeps C0 = G / F exactly as well, when the occupant's generation is placed in the step's time.
awk 'prev ~ /^!mf_solver/ { $1 = 1 } { print; prev = $0 }' occupant.prj >occupant-sts.prj
if run_completed occupant-sts; then
  sim_first_zone_series occupant-sts.sim occupant-sts.c
  awk 'BEGIN { C0 = 5e-9 / 0.005 }
    { d = ($3 - C0) / C0; if (d < 0) d = -d
      if (d > 1e-4) { printf "FAIL: sts %s %s: %s, expected %.7g\n", $1, $2, $3, C0; bad++ } }
    END { if (NR < 25) { printf "FAIL: sts: %d records, expected at least 25\n", NR; bad++ } exit bad > 0 }' occupant-sts.c ||
    FAILS=$((FAILS + 1))
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "occupant: the room holds C0 = G / F through the day"
