#!/usr/bin/env bash
# summary-series: summary files of two rooms in series (mf-series.prj): clean outdoor air
# F = 0.1 kg/s through Room1, then Room2, then out; V = 50 m3 each at 20 C, so each holds
# m = (P + Pb) V / (R T) with its gage pressure P: each orifice (F = C sqrt(rho) dP^n, C =
# 0.01, n = 0.65, rho = 101325 / (287.055 x 293.15) = 1.2040973 kg/m3 upstream) takes
# dP = (0.1 / (0.01 sqrt(rho)))^(1 / 0.65) = 29.9512 Pa, so P2 = 29.9512 and P1 = 59.9024 Pa:
# m1 = 60.24046, m2 = 60.22266 kg.
#   AGE (M a = m) with transient airflow: Room1 a1 = m1 / F = 602.405 s = 0.1673346 h; Room2
#     a2 = (m1 + m2) / F = 1204.631 s = 0.3346198 h, at every step.
#   ACH of a steady run's one set: 3600 F / (dens V) = 3600 x 0.1 / (1.2041 x 100) =
#     2.98978 /h; steady airflow has no ACH statistics and no AGE file.
#   SRF with the boundary-layer sink 3 (Room1) and the deposition sink 4 (Room2) active: the
#     heading lists bls before dvr, both "trace" (their CO2 is a trace species); its last row
#     is the final state of the stores, which the run log lists as well.
#   AGE with duct junctions (air-duct.prj: a constant-flow fan of F = 0.05 kg/s through
#     junctions 1..3 into one room of 60 m3, 72.246 kg): the junctions hold half the air of
#     each duct at their ends, 20.5 m x 0.0314159 m2 = 0.644026 m3 = 0.775472 kg in all, all
#     upstream of the room, whose age is (72.246 + 0.775472) / F = 1460.43 s = 0.405675 h;
#     the junctions have balance lines ('j') but no column.
#   A transient run that starts at 24:00:00 closes its first day before any sample: no day
#     statistics (a NOTE), no FATAL, status 0.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/summary-read.bash"
e2e_setup "$1" "$2" summary-series


# variant NAME SIM_AF SIM_MF RUN_LINE: the fixture with active sinks, every summary switch,
# and the airflow and contaminant types and the date line given
variant() {
  awk -v af="$2" -v mf="$3" -v dates="$4" '
    prev ~ /^!sim_af/ { $1 = af }
    $1 ~ /^[34]$/ && NF == 17 && ss { $6 = 1 }
    /! source\/sinks:/ { ss = 1 }
    /^-999/ { ss = 0 }
    /steady contaminants$/ { $1 = mf }
    prev ~ /^!date_st/ { $0 = dates }
    prev ~ /^!vol ach/ { $0 = "  0   1   1   1   0   0   1   1" }
    prev ~ /^!rzf/ { $0 = "  0   0   0   1   1   0" }
    prev ~ /^!bcx/ { $0 = "  1   1   0   0   0" }
    { print; prev = $0 }' "$HERE/mf-series.prj" >"$1.prj"
}

variant steady 0 1 " Jan01 00:00:00  Jan01 00:00:00  Jan02 00:00:00  00:05:00 01:00:00 01:00:00"
if run_completed steady; then
  plain_lines steady
  within "steady ACH path" "$(field steady.ach 1/1 00:00:00 3)" 2.98978 2e-5
  within "steady ACH total" "$(field steady.ach 1/1 00:00:00 5)" 2.98978 2e-5
  grep -q $'^final\t' steady.ach && fail "steady: ACH statistics without transient airflow"
  [ -e steady.age ] && fail "steady: an AGE file without transient airflow"
  [ -s steady.srf ] || fail "steady: no SRF file"
  [ "$(grep -c $'^1/1\t00:00:00\t' steady.srf)" = 1 ] || fail "steady: not one SRF row"
  for f in steady.cex steady_CO2.cex steady.csm; do [ -e "$f" ] && fail "steady run wrote $f"; done
fi

variant moving 1 2 " Jan01 00:00:00  Jan01 00:00:00  Jan02 00:00:00  00:05:00 01:00:00 01:00:00"
if run_completed moving; then
  plain_lines moving
  [ "$(sed -n 3p moving.srf)" = "$(printf 'nr\tzone\ttype\tspecies\tunits\ttrace/non-trace')" ] || fail "SRF head"
  [ "$(sed -n 4p moving.srf)" = "$(printf '3\t1\tbls\tCO2\tkg/kg\ttrace')" ] || fail "SRF bls row: $(sed -n 4p moving.srf)"
  [ "$(sed -n 5p moving.srf)" = "$(printf '4\t2\tdvr\tCO2\tkg/m2\ttrace')" ] || fail "SRF dvr row: $(sed -n 5p moving.srf)"
  [ "$(sed -n 7p moving.srf)" = "$(printf 'date\ttime\tbls3\tdvr4')" ] || fail "SRF column heads"
  [ "$(grep -c $'^1/1\t' moving.srf)" = 25 ] || fail "SRF: not the start row and 24 hourly rows"
  last=$(tail -n 1 moving.srf)
  [ "$(printf '%s' "$last" | cut -f1,2)" = "$(printf '1/1\t24:00:00')" ] || fail "SRF last row time"
  bls=$(awk '/^Final boundary layer concentrations:/ { on = 1; next } on && $1 == 3 { print $2; exit }' moving.xlog)
  dvr=$(awk '/^Final deposition\/resuspension surface concentrations:/ { on = 1; next } on && $1 == 4 { print $2; exit }' moving.xlog)
  within "SRF bls = final store" "$(printf '%s' "$last" | cut -f3 | tr -d ' ')" "$bls" "$(awk -v x="$bls" 'BEGIN { print x * 1e-5 }')"
  within "SRF dvr = final store" "$(printf '%s' "$last" | cut -f4 | tr -d ' ')" "$dvr" "$(awk -v x="$dvr" 'BEGIN { print x * 1e-5 }')"
  # the rooms' air (kg) with their gage pressures, one orifice's dP apart; ages in hours
  read -r a1 a2 < <(awk 'BEGIN { rho = 101325 / (287.055 * 293.15); d = (0.1 / (0.01 * sqrt(rho))) ^ (1 / 0.65)
    m1 = (101325 + 2 * d) * 50 / (287.055 * 293.15); m2 = (101325 + d) * 50 / (287.055 * 293.15)
    printf "%.7g %.7g\n", m1 / 0.1 / 3600, (m1 + m2) / 0.1 / 3600 }')
  within "AGE Room1" "$(field moving.age 1/1 05:00:00 3)" "$a1" 2e-6
  within "AGE Room2" "$(field moving.age 1/1 05:00:00 4)" "$a2" 4e-6
  within "AGE final Room2" "$(field moving.age final 2 3)" "$a2" 4e-6
  [ "$(grep -c '^  [0-9.e+-]* z [12]$' moving.xlog)" = 2 ] || fail "AGE balance lines"
  [ -s moving.cex ] && [ -s moving_CO2.cex ] && [ -s moving.csm ] || fail "transient run: CEX or CSM missing"
fi

variant late 1 2 " Jan01 00:00:00  Jan01 24:00:00  Jan02 03:00:00  00:05:00 01:00:00 01:00:00"
if run_completed late; then
  plain_lines late
  grep -q "no samples 1/1, no statistics written" late.xlog || fail "late start: no NOTE for the empty day"
  grep -c $'^1/1\t' late.age | grep -q '^0$' || fail "late start: AGE statistics of an empty day"
  [ "$(grep -c $'^final\t' late.age)" = 2 ] || fail "late start: AGE final lines"
fi

awk 'prev ~ /^!sim_af/ { $1 = 1 } prev ~ /^!vol ach/ { $0 = "  0   0   0   0   0   0   1   0" }
     prev ~ /^!date_st/ { $0 = " Jan01 00:00:00  Jan01 00:00:00  Jan01 01:00:00  00:05:00 01:00:00 01:00:00" }
     { print; prev = $0 }' "$HERE/air-duct.prj" >duct.prj
if run_completed duct; then
  plain_lines duct
  [ "$(sed -n 2p duct.age)" = "$(printf 'day\ttime\t1')" ] || fail "duct: AGE columns $(sed -n 2p duct.age)"
  within "duct: room age" "$(field duct.age 1/1 01:00:00 3)" 0.405675 4e-5
  for j in 1 2 3; do grep -q "^  [0-9.e+-]* j $j\$" duct.xlog || fail "duct: no balance line of junction $j"; done
  grep -q "^  [0-9.e+-]* z 1\$" duct.xlog || fail "duct: no balance line of the room"
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "summary files in series: ages (m1 + m2) / F, SRF rows of the stores, an empty first day"
