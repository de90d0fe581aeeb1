#!/usr/bin/env bash
# balance-import: the duct balance report that the engine writes for
# examples/duct-balance.prj, taken back by the editor (prj-balance). Yes and yes: each
# terminal's balance coefficient becomes the report's (terminal 3 then exceeds its maximum
# of 0 and is listed with the NOTE); no: the project is saved as it was read. A report older
# than the project is ignored; broken copies (a long keyword, no "end", junction 999, a fan
# record naming the plain duct 2) are one ERROR each and change nothing.
#   $1 prj-balance, $2 norvel-x, $3 the source tree; NV_RUNNER (wine64) runs a Windows build.
set -u
TOOL=$1
ENGINE=$2
TREE=$3
RUNNER=()
if [ -n "${NV_RUNNER:-}" ]; then
  if command -v "$NV_RUNNER" >/dev/null 2>&1; then RUNNER=("$NV_RUNNER"); else RUNNER=("$TREE/scripts/wine-run.sh"); fi
fi
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
fail=0
bad() { echo "FAIL $*"; fail=1; }
cp "$TREE/examples/duct-balance.prj" "$W/db.prj"
(cd "$W" && "${RUNNER[@]}" "$ENGINE" db.prj </dev/null >engine.txt 2>&1) || bad "engine run: $(tail -n 3 "$W/engine.txt")"
[ -s "$W/db.bal" ] || { echo "FAIL no db.bal"; exit 1; }
cp "$W/db.bal" "$W/good.bal"
run() { "${RUNNER[@]}" "$TOOL" "$W/db.prj" "$@" 2>/dev/null | tr -d '\r'; }
# Cb of junction N in a saved project: the 11th value after "T:".
cb() { tr -d '\r' <"$1" | awk -v n="$2" '$1 == n && / T: / {for (i = 1; i <= NF; i++) if ($i == "T:") {print $(i + 11); exit}}'; }
# The report's own coefficients.
want3=$(tr -d '\r' <"$W/db.bal" | awk '$1 == "trm" && $2 == 3 {print $4}')
want4=$(tr -d '\r' <"$W/db.bal" | awk '$1 == "trm" && $2 == 4 {print $4}')

out=$(run yy "$W/yes.prj")
[ "$(cb "$W/yes.prj" 3)" = "$want3" ] && [ "$(cb "$W/yes.prj" 4)" = "$want4" ] ||
  bad "yes: Cb $(cb "$W/yes.prj" 3) $(cb "$W/yes.prj" 4), report $want3 $want4"
echo "$out" | grep -q "^listed	3$" || bad "yes: terminal 3 not listed: $out"
echo "$out" | grep -q "^NOTE	The terminals listed in the find/replace dialog have balance coefficients" || bad "yes: no NOTE: $out"
[ "$(echo "$out" | grep -c '^QUESTION')" = 2 ] || bad "yes: questions: $out"

"${RUNNER[@]}" "$TOOL" "$W/db.prj" n "$W/no.prj" >/dev/null 2>&1
[ "$(cb "$W/no.prj" 3)" = 0.5 ] || bad "no: Cb of terminal 3 is $(cb "$W/no.prj" 3)"
cp "$W/no.prj" "$W/unchanged.prj"

# An older report is not read.
touch -d '-1 hour' "$W/db.bal"
out=$(run yy)
[ "$out" = "import 1" ] || bad "older: $out"

# Broken copies.
broken() {
  printf "$2" >"$W/db.bal"
  out=$(run yy "$W/broken.prj")
  echo "$out" | grep -q "^ERROR	.*$3" || bad "$1: no ERROR \"$3\": $out"
  echo "$out" | grep -q "^QUESTION" && bad "$1: a question was asked: $out"
  cmp -s "$W/broken.prj" "$W/unchanged.prj" || bad "$1: the project changed"
}
broken "long keyword" "0\ntrm 3 1 2\nfanrecordwithalongname 1 0.3 100\nend\n" "keyword longer than 15 characters"
broken "no end" "0\ntrm 3 1 2\n" "ends without \"end\""
broken "junction 999" "0\ntrm 999 1 2\nend\n" "no junction or terminal 999"
broken "plain duct" "0\ntrm 3 1 2\nfan 2 0.3 100\nend\n" "duct segment is not a fan: 2"

[ $fail = 0 ] && echo "balance import as expected"
exit $fail
