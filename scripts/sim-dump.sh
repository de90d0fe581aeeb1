#!/usr/bin/env bash
# sim-dump: prints the results of a SIM file as text: for every record the day, time and
# ambient conditions, then each path (pressure difference and the two flows) and each
# node (temperature, gage pressure, density) and its mass fractions. The last record of
# each day is the day summary (maxima and minima in the same places).
#   scripts/sim-dump.sh house.sim
set -euo pipefail
f=${1:?usage: sim-dump.sh FILE.sim}
[ -r "$f" ] || { echo "sim-dump: cannot read $f" >&2; exit 1; }

# Every 4-byte little-endian word of the file as an integer and as a float, one per line.
paste <(od -An -v -t d4 -w4 --endian=little "$f") <(od -An -v -t f4 -w4 --endian=little "$f") | awk '
  { I[NR - 1] = $1 + 0; F[NR - 1] = $2 }
  END {
    words = NR
    n = I[3]; pf = I[11]; zf = I[12]; zc = I[13]; N = I[14]; ncc = I[15]; L = I[16]
    if (N < 1 || L < 0 || n < 0 || words < 17) { print "sim-dump: not a SIM file" > "/dev/stderr"; exit 1 }
    printf "%d nodes (ambient included), %d paths, %d contaminants\n", N, L, n
    first = (68 + 8 * N + 8 * ncc + 8 * L) / 4
    Rw = 6 + n + (pf ? 4 * L : 0) + (zf ? 4 * (N - 1) : 0) + (zc ? (1 + n) * (N - 1) : 0)
    # The record count: the one after which the trailer (16 words, then h + 1 bins, h its
    # first word) ends the file exactly.
    K = -1
    for (k = 0; first + k * Rw + 17 <= words; k++)
      if (first + k * Rw + 17 + I[first + k * Rw] == words) { K = k; break }
    if (K < 0) { print "sim-dump: no trailer: the file is cut off or not a SIM file" > "/dev/stderr"; exit 1 }
    for (rec = 1; rec <= K; rec++) {
      w = first + (rec - 1) * Rw
      day = I[w] % 65536; t = I[w + 1]
      # a day block ends with its summary: the last record, or the one before another day
      summary = rec == K || I[w + Rw] % 65536 != day
      hh = sprintf("%02d:%02d:%02d", int(t / 3600), int(t % 3600 / 60), t % 60)
      if (summary)
        printf "\nday %d summary: Ta max %g min %g K  wind max %g min %g m/s\n", day, F[w + 2], F[w + 3], F[w + 4], F[w + 5]
      else
        printf "\nrecord %d: day %d  %s  Ta %g K  Pb %g Pa  wind %g m/s from %g deg\n", rec, day, hh,
          F[w + 2], F[w + 3], F[w + 4], F[w + 5]
      what = summary ? "maximum mass fractions:" : "mass fractions:"
      if (n > 0) { line = "  ambient " what; for (k = 0; k < n; k++) line = line " " F[w + 6 + k]; print line }
      w += 6 + n
      if (pf) for (i = 1; i <= L; i++) {
        if (summary) printf "  path %4d  max |dP| %12g Pa  max |F| %12g kg/s\n", I[w], F[w + 1], F[w + 2]
        else printf "  path %4d  dP %12g Pa  F0 %12g  F1 %12g kg/s\n", I[w], F[w + 1], F[w + 2], F[w + 3]
        w += 4
      }
      if (zf) for (i = 1; i < N; i++) {
        if (summary) printf "  node %4d  P max %12g min %12g Pa\n", I[w], F[w + 1], F[w + 2]
        else printf "  node %4d  T %10g K  P %12g Pa  rho %10g kg/m3\n", I[w], F[w + 1], F[w + 2], F[w + 3]
        w += 4
      }
      if (zc) for (i = 1; i < N; i++) {
        line = sprintf("  node %4d  %s", I[w], what)
        for (k = 0; k < n; k++) line = line " " F[w + 1 + k]
        print line; w += 1 + n
      }
    }
  }'
