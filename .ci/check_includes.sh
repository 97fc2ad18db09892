#!/usr/bin/env bash
# Fails when a source file includes a header of a higher layer than the layer table
# of the README's code map allows. Usage: check_includes.sh [tree]  (default: the repo).
#
#   1 common/   2 platform/   3 log/   4 braindb/   5 cells/ engine/ generators/ keywords/
#   messaging/ senses/   6 shell/ braineditor/
#   toolbelt/, webgate/, tools/<program>/: their own folder and layers 1-2 only; layers 3-6
#   may call the function library (toolbelt/).
#
# Every file of layer 3 and up may include mind/mind.h and the state headers (X_state.h):
# the Mind holds one of each. State headers themselves include only common/, platform/,
# other state headers and the type headers of their own folder. Tests (*_test.cpp,
# test_*.h), bench/ and testing/ run the whole program and may include anything.
# An include that must go up a layer is listed in .ci/include_exceptions.txt of the tree
# as "file header reason"; an entry without a reason is itself a failure.
set -uo pipefail
tree="${1:-$(dirname "$0")/..}"
cd "$tree" || exit 2
exceptions=.ci/include_exceptions.txt

files=$(find common platform log braindb cells engine generators keywords messaging senses shell \
  braineditor mind toolbelt webgate tools \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)
[[ -f $exceptions ]] || exceptions=/dev/null

# "file header" for every quoted include, then one pass over them all.
grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' $files /dev/null |
  sed 's|^\([^:]*\):[^"]*"\([^"]*\)".*|\1 \2|' | awk -v exceptions="$exceptions" '
function layer(p) {
  if (p ~ /^common\//) return 1
  if (p ~ /^platform\//) return 2
  if (p ~ /^log\//) return 3
  if (p ~ /^braindb\//) return 4
  if (p ~ /^(cells|engine|generators|keywords|messaging|senses)\//) return 5
  if (p ~ /^(shell|braineditor|mind)\//) return 6
  if (p ~ /^toolbelt\//) return "library"
  if (p ~ /^(webgate|tools)\//) return "apart"
  return "other"
}
function folder(p,  parts) {
  split(p, parts, "/")
  return parts[1] == "tools" ? parts[1] "/" parts[2] : parts[1]
}
BEGIN {
  fail = 0
  while ((getline line < exceptions) > 0) {
    if (line ~ /^[[:space:]]*(#|$)/) continue
    n = split(line, w, " ")
    if (n < 3) { print exceptions ": " line ": an exception needs its reason"; fail = 1 }
    allowed[w[1] " " w[2]] = 1
  }
}
{
  file = $1; header = $2
  if (file ~ /_test\.cpp$/ || file ~ /(^|\/)test_[^\/]*\.h$/) next
  from = layer(file); to = layer(header)
  state = (file ~ /_state\.h$/ || file == "mind/mind.h")
  ok = 0
  if (to == "other" || folder(header) == folder(file)) ok = 1
  else if (state) ok = (to == 1 || to == 2 || header ~ /_state\.h$/)
  else if (from == "library" || from == "apart") ok = (to == 1 || to == 2)
  else if (to == 1 || to == 2 || to == "library" || header ~ /_state\.h$/ || header == "mind/mind.h") ok = 1
  else if (to != "apart" && to + 0 <= from + 0) ok = 1
  if (!ok && !((file " " header) in allowed)) {
    print file ": includes " header " (layer " to ") from layer " from
    fail = 1
  }
}
END { exit fail }'
