#!/usr/bin/env bash
# time-cyclic: a cyclic contaminant run with a scheduled source must settle on the periodic
# solution of the discrete trapezoidal scheme, worked by hand.
# Room V = 50 m3 at 20 C swept by F = 0.003 kg/s of clean outdoor air (fan in, mass-form leak
# out, C = 0.01; outdoor air at 20 C: no stack), air mass M = (Pb + P) V / (R T), Pb = 101325,
# R = 287.055, T = 293.15, P = 0.09 Pa the room's gage pressure (the leak's dP at 0.003 kg/s)
# at the steady initialisation, which the steps keep: 60.2 kg (densities from the barometric
# pressure alone, densZP 0).
# SF6 source G = G0 s, G0 = 1e-6 kg/s, s the week schedule: a step ending at t takes the value
# at t - 1 s (steps at 08:00 to 1 and 17:00 to 0): s = 1 for 08:00 < t <= 17:00, else 0;
# variant ramp: linear 0 at 00:00, 1 at 12:00, 0 at 24:00, taken at t itself.
# Trapezoidal scheme (gamma 0.5), step dt = 600 s, N = 144 steps a day:
#   (M + dt F / 2) x_k = (M - dt F / 2) x_(k-1) + dt (G_(k-1) + G_k) / 2
#   x_k = a x_(k-1) + b_k, a = (M - dt F/2) / (M + dt F/2), b_k = dt (G_(k-1) + G_k) / (2 (M + dt F/2))
# periodic state: x_0 = sum_k a^(N-k) b_k / (1 - a^N) (a^N = 0.0135), then the recurrence.
# The output day's hourly concentrations and its summary maximum must match (1e-5 relative:
# floats, and the cyclic test stops within 1e-6 of the previous day's maxima, a residue that
# shrinks by a^N a day). The number of days without output is the first day k >= 2 whose
# maximum differs from day k - 1's by at most 1e-6 of it, the same recurrence started from 0.
# Variant restart: the step variant again, restarted from the record its cyclic output day
# wrote (Jan01 at 24:00, which may start the cyclic day Jan01 at 00:00): the recurrence then
# starts from the periodic x_0, the first day (which never counts as converged) is followed by
# one that does: 2 days without output, and the same periodic values.
# Variant weather: the step variant with transient airflow under time-weather.wth (its Jan01
# entries: 273.15 K at 00 h, 263.15 at 06, 283.15 at 12 and 15, 278.15 at 18 and 21, 275.15 at
# 24): the fan fixes the flows, so the periodic values stay those of step, while every pass
# reads the file again from its start: the output day's hourly Ta from 01:00 to 24:00 must
# follow the entries (linear between them; its 00:00 record holds the day's end state). Its
# air mass takes the room's gage pressure at the steady initialisation, at 273.15 K outdoors:
# 0.09 - (rho_out - rho_in) g 1.5 m = 0.09 - (1.292245 - 1.204097) 9.8055 x 1.5 = -1.2065 Pa.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" time-cyclic
cp "$HERE/time-cyclic.prj" .

hand() {  # SHAPE [restart] [P]: "days x0 x1 ... x24 max" by hand, the room P Pa above outdoors
  awk -v shape="$1" -v restart="${2:-}" -v Pg="${3:-0.09}" 'BEGIN {
    V = 50; T = 293.15; Rg = 287.055; Pb = 101325; F = 0.003; G0 = 1e-6; dt = 600; N = 144
    M = (Pb + Pg) * V / (Rg * T)
    a = (M - dt * F / 2) / (M + dt * F / 2)
    for (k = 0; k <= N; k++) { t = k * dt
      if (shape == "step") s = (t > 28800 && t <= 61200) ? 1 : 0
      else s = t <= 43200 ? t / 43200 : (86400 - t) / 43200
      G[k] = G0 * s }
    for (k = 1; k <= N; k++) b[k] = dt * (G[k - 1] + G[k]) / (2 * (M + dt * F / 2))
    num = 0; for (k = 1; k <= N; k++) num += a ^ (N - k) * b[k]
    x[0] = num / (1 - a ^ N); mx = 0
    for (k = 1; k <= N; k++) { x[k] = a * x[k - 1] + b[k]; if (x[k] > mx) mx = x[k] }
    # the cyclic days from a clean room; the day G_0 is G_N (both midnights)
    y = restart ? x[0] : 0; prev = 0
    for (day = 1; day < 100; day++) {
      m = 0; for (k = 1; k <= N; k++) { y = a * y + b[k]; if (y > m) m = y }
      d = m - prev; if (d < 0) d = -d
      if (day >= 2 && d <= 1e-6 * m) break
      prev = m }
    printf "%d", day
    for (h = 0; h <= 24; h++) printf " %.10g", x[6 * h]
    printf " %.10g\n", mx }'
}

for shape in step ramp restart weather; do
  name=cyc-$shape
  if [ "$shape" = step ]; then cp time-cyclic.prj "$name.prj"
  elif [ "$shape" = weather ]; then
    cp "$HERE/time-weather.wth" .
    awk 'prev ~ /^!sim_af/ { $1 = 1 } /^null ! no weather file/ { $1 = "time-weather.wth" } { print; prev = $0 }' \
      time-cyclic.prj >"$name.prj"
  elif [ "$shape" = restart ]; then
    awk 'prev ~ /^!restart/ { $1 = 1; $2 = "Jan01"; $3 = "24:00:00" } { print; prev = $0 }' time-cyclic.prj >"$name.prj"
    cp cyc-step.rst "$name.rst" || fail "no restart file of cyc-step"
  else  # the day schedule as a linear ramp up to noon and down to midnight
    awk '/^  1    4    0    1    0 Work/ { print "  1    3    1    1    0 Work"; getline; print "ramp 0 -> 1 at noon -> 0"
           print " 00:00:00 0"; print " 12:00:00 1"; print " 24:00:00 0"; for (j = 0; j < 4; j++) getline; next }
         { print }' time-cyclic.prj >"$name.prj"
  fi
  run_completed "$name" || continue
  if [ "$shape" = restart ]; then
    grep -q "Running steady-state initialization" "$name.xlog" && fail "$name: the restart was not taken"
    set -- $(hand step restart)
  elif [ "$shape" = weather ]; then
    # the room's gage pressure at the steady initialisation (00:00, 273.15 K outdoors, no
    # wind): the leak at 1.5 m passes 0.003 kg/s at 0.09 Pa, less the stack of the cold
    # outdoor air, (rho_out - rho_in) g 1.5 m
    set -- $(hand step "" "$(awk 'BEGIN { ro = 101325 / (287.055 * 273.15); ri = 101325 / (287.055 * 293.15)
      printf "%.8g", 0.09 - (ro - ri) * 9.8055 * 1.5 }')")
    sim_layout "$name.sim"
    paste <(od -An -v -t d4 -w4 "$name.sim") <(od -An -v -t f4 -w4 "$name.sim") |
    awk -v first="$SIM_FIRST" -v R="$SIM_R" 'BEGIN {
        split("0 21600 43200 54000 64800 75600 86400", et, " ")
        split("273.15 263.15 283.15 283.15 278.15 278.15 275.15", eT, " ") }
      { f[NR - 1] = $2 }
      END {
        for (h = 1; h <= 24; h++) { t = 3600 * h
          for (j = 1; et[j + 1] < t; j++) ;
          want = eT[j] + (eT[j + 1] - eT[j]) * (t - et[j]) / (et[j + 1] - et[j])
          got = f[(first + h * R) / 4 + 2]; d = got - want; if (d < 0) d = -d
          if (d > 1e-5 * want) { printf "FAIL: cyc-weather: %d h: Ta %s, expected %.8g\n", h, got, want; bad++ } }
        exit bad > 0 }' || FAILS=$((FAILS + 1))
  else
    set -- $(hand "$shape")
  fi
  days=$1; shift
  grep -q "Cyclic simulation: $days day(s) without output" "$name.xlog" ||
    fail "$name: not $days days without output ($(grep 'Cyclic simulation' "$name.xlog"))"
  grep -q "^ *$(((days + 1) * 144)) time steps" "$name.xlog" || fail "$name: not $(((days + 1) * 144)) time steps"
  sim_layout "$name.sim"
  [ "$SIM_R" = 84 ] || fail "$name: record size $SIM_R"
  sim_check_size "$name" "$SIM_FIRST" $((13 * SIM_R))
  # 25 hourly records, then the summary (time 86400) with the day maximum
  sim_series_check "$name" 0 0 "$@"
done

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "time cyclic: periodic concentrations, day maxima and day counts agree with the trapezoidal recurrence"
