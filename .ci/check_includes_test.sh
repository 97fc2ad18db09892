#!/usr/bin/env bash
# Runs check_includes.sh on a copy of the small tree in include_fixture/: as it stands the
# tree passes; each case below adds one line to one file and says whether the check must
# then fail, and with which message.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
check="$here/check_includes.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# name | file | line added | expected: pass, or a text the failure report holds
cases=(
  'tree as it stands|||pass'
  'log calls up into the engine|log/log.h|#include "engine/engine.h"|log/log.h: includes engine/engine.h (layer 5) from layer 3'
  'storage calls up into the shell without an exception|braindb/braindb.h|#include "shell/shell.h"|braindb/braindb.h: includes shell/shell.h'
  'the platform reaches the log|platform/platform.h|#include "log/log.h"|platform/platform.h: includes log/log.h'
  'the function library reaches the Mind|toolbelt/toolbelt.h|#include "mind/mind.h"|toolbelt/toolbelt.h: includes mind/mind.h'
  'a state header includes a routine header|engine/engine_state.h|#include "log/log.h"|engine/engine_state.h: includes log/log.h'
  'an exception without its reason|.ci/include_exceptions.txt|engine/intake.cpp shell/shell.h|an exception needs its reason'
  'a layer-5 folder calls another of its layer|engine/intake.cpp|#include "engine/engine_state.h"|pass'
  'the shell calls the storage layer|shell/main.cpp|#include "braindb/braindb.h"|pass'
  'a test reaches any layer|log/log_test.cpp|#include "engine/engine.h"|pass'
  'an include with blanks after the hash|log/log.h|#  include "shell/shell.h"|log/log.h: includes shell/shell.h'
)

for c in "${cases[@]}"; do
  IFS='|' read -r name file line expected <<<"$c"
  rm -rf "$work/tree" && cp -r "$here/include_fixture" "$work/tree"
  [[ -n $file ]] && echo "$line" >>"$work/tree/$file"
  out=$("$check" "$work/tree" 2>&1)
  rc=$?
  if [[ $expected == pass ]]; then
    ((rc == 0)) || { echo "FAIL: $name: expected a pass, got: $out"; failed=1; }
  elif ((rc == 0)); then
    echo "FAIL: $name: expected a failure"
    failed=1
  elif [[ $out != *"$expected"* ]]; then
    echo "FAIL: $name: expected \"$expected\" in: $out"
    failed=1
  fi
done
((failed)) || echo "all cases as expected"
exit "$failed"
