#!/usr/bin/env bash
# doc-names-self: doc-names.py on a copy of the tree (its folders linked) whose README names
# a missing example, an engine option the engine lacks, a run control key no source uses and
# a menu path the editor's menu lacks (an item under the wrong menu): each must be reported,
# and the run must fail. PYTHON [ROOT]
set -u
PY=$1
ROOT=${2:-$(cd "$(dirname "$0")/../.." && pwd)}
T=$(mktemp -d "${TMPDIR:-/tmp}/doc-names-self.XXXXXX")
trap 'rm -rf "$T"' EXIT
# A key made here, so that no file of the tree (this one included) holds it.
KEY=never_$$_used
for f in "$ROOT"/*; do [ "$(basename "$f")" = README.md ] || ln -s "$f" "$T/"; done
{
  cat "$ROOT/README.md"
  echo "Try \`examples/no-such-house.prj\` with \`$KEY\`:"
  echo
  echo '    norvel-x house.prj --NoSuchOption'
  echo
  echo 'Zones take their colours with View > Zone Colors (Ctrl+Z), ducts with View > Icon'
  echo 'Coloring > Color Ducts.'
} >"$T/README.md"
out=$("$PY" "$ROOT/tests/tools/doc-names.py" "$T" 2>&1)
st=$?
fail=0
[ "$st" = 1 ] || { echo "doc-names-self: status $st, not 1"; fail=1; }
for want in "no such file or folder: examples/no-such-house.prj" "no source uses \`$KEY\`" \
            "the engine has no option --NoSuchOption" 'no menu item "Zone Colors" in View'; do
  grep -qF "$want" <<<"$out" || { echo "doc-names-self: not reported: $want"; fail=1; }
done
[ "$(grep -c '^doc-names: README.md' <<<"$out")" = 4 ] || { echo "doc-names-self: other reports:"; echo "$out"; fail=1; }
[ "$fail" = 0 ] && echo "doc-names-self: the four planted names reported"
exit $fail
