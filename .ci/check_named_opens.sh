#!/usr/bin/env bash
# Fails when a source of the programs opens a file by name other than through
# the bounded opener of common/files.cpp (regular files only, opened without
# blocking, reads capped). Names from a cell, a setting or outside input must
# take that road, library calls included (a library gets an opened, checked
# descriptor, never a name). The opens of the program's own fixed files (its
# database, settings, journals, locks, devices) are listed in
# .ci/named_open_exceptions.txt as "file call reason"; an entry without a
# reason is itself a failure. Usage: check_named_opens.sh [tree]  (default: the repo).
set -uo pipefail
tree="${1:-$(dirname "$0")/..}"
cd "$tree" || exit 2
exceptions=.ci/named_open_exceptions.txt
[[ -f $exceptions ]] || exceptions=/dev/null

files=$(find common platform log braindb cells engine generators keywords messaging senses shell \
  braineditor mind toolbelt webgate tools \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null |
  grep -vE '(_test\.cpp|/test_[^/]*\.h|_test_kit\.h|_contract\.h|test_windows\.cpp)$' | sort)

# The calls that open a file by its name.
calls='std::fopen|fopen|freopen|std::ifstream|std::ofstream|std::fstream|\bopen\(|openat\(|mpg123_open\(|copy_file\(|std::filesystem::copy\(|QFile\b|QSaveFile|QImageReader|QImageWriter|QPixmap\(ToQ|\.save\(ToQ|\.load\(ToQ|QIcon\(ToQ'

declare -A allowed
fail=0
while read -r file call reason; do
  [[ -z $file || $file == \#* ]] && continue
  if [[ -z $reason ]]; then
    echo "$exceptions: $file $call: an exception needs its reason"
    fail=1
  fi
  allowed["$file $call"]=1
done <"$exceptions"

# Every call on a line that is not a comment; "file:line:text".
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  at=${rest%%:*}
  code=${rest#*:}
  [[ $code =~ ^[[:space:]]*// ]] && continue
  while read -r call; do
    [[ -z $call || -n ${allowed["$file $call"]:-} ]] && continue
    echo "$file:$at: opens a file by name with $call (use the bounded opener of common/regular_file.h)"
    fail=1
  done < <(grep -oE "$calls" <<<"$code" | sort -u)
done < <(grep -nE "$calls" $files /dev/null)
exit $fail
