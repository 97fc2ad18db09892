#!/usr/bin/env bash
# Prints the ten longest tests of the last ctest run in a build folder, with
# ctest's times and each test's limit, so that a test creeping towards its
# limit is seen before it fails.
#   .ci/longest_tests.sh BUILD DEFAULT_LIMIT [COUNT]
# DEFAULT_LIMIT is ctest's --timeout, the limit of every test without a
# TIMEOUT property of its own.
set -euo pipefail
build="$1" default_limit="$2" count="${3:-10}"
log="$build/Testing/Temporary/LastTest.log"
[[ -f "$log" ]] || { echo "no test log in $build"; exit 0; }
# The tests with a limit of their own: set_tests_properties(NAME PROPERTIES
# ... TIMEOUT "N" ...) in the generated ctest files.
limits=$(find "$build" -name 'CTestTestfile.cmake' -o -name '*_tests*.cmake' | xargs -r grep -h 'TIMEOUT' |
  sed -nE 's/.*set_tests_properties\( *(\[=*\[)?([^] ]+)(\]=*\])? +PROPERTIES.* TIMEOUT +"?([0-9.]+)"?.*/\2 \4/p' || true)
echo "== the $count longest tests (s, limit s) of $build"
# LastTest.log: "N/M Test: NAME" opens a test's block, "Test time = T sec"
# ends it.
awk -v limits="$limits" -v dflt="$default_limit" '
  BEGIN { n = split(limits, l, "\n"); for (i = 1; i <= n; i++) { split(l[i], f, " "); if (f[1] != "") own[f[1]] = f[2] } }
  /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name) }
  /^Test time = / && name != "" { printf "%10.2f %6s  %s\n", $4, (name in own ? own[name] : dflt), name; name = "" }
' "$log" | sort -rn | head -n "$count" || true  # head leaves early: sort's SIGPIPE is no failure
