# db-read: shared helpers of the results-database end-to-end scripts (sourced, not a test
# itself). The database is read with the stock sqlite3 tool only, never the engine's code.

command -v sqlite3 >/dev/null 2>&1 || { echo "FAIL: the sqlite3 tool is missing (scripts/deps.sh installs it)"; exit 1; }

# db_q DB SQL: the query's rows, fields separated by " ".
db_q() { sqlite3 -separator ' ' "$1" "$2"; }

# db_columns DB TABLE: "name type pk" per column, then "FK from table to" per foreign key.
db_columns() {
  db_q "$1" "SELECT name, type, pk FROM pragma_table_info('$2') ORDER BY cid;
             SELECT 'FK', \"from\", \"table\", \"to\" FROM pragma_foreign_key_list('$2') ORDER BY \"from\";"
}

# db_expect NAME WHAT GOT WANT: fails unless GOT equals WANT word for word.
db_expect() {
  [ "$(echo $3)" = "$(echo $4)" ] || fail "$1: $2: got [$(echo $3)], expected [$(echo $4)]"
}

# float_eq_check NAME FILE: FILE holds lines "what got want" (want a float as od prints it,
# the shortest text that reads back as that float); fails for every line whose double GOT
# differs from WANT by more than one unit in the last place of the float: the two are the
# same value once GOT is narrowed to single precision.
float_eq_check() {
  awk -v name="$1" '
    function ulp(x,   e) { if (x < 0) x = -x; if (x < 1.1754944e-38) return 1.4e-45
      e = 0; while (x >= 2) { x /= 2; e++ } while (x < 1) { x *= 2; e-- } return 2 ^ (e - 23) }
    { d = $2 - $3; if (d < 0) d = -d
      if ($2 !~ /^[-+0-9.eE]+$/ || d > ulp($3)) { printf "FAIL: %s: %s: %s, the float is %s\n", name, $1, $2, $3; bad++ } }
    END { if (NR == 0) { printf "FAIL: %s: nothing compared\n", name; bad++ } exit bad > 0 }' "$2" || FAILS=$((FAILS + 1))
}
