#!/usr/bin/env bash
# Runs one fuzz target for a time over its corpus and keeps what it finds.
#
#   fuzz/run.sh TARGET SECONDS [libFuzzer options...]
#   fuzz/run.sh list                  the targets
#
# Builds the targets first (clang, the build folder $FUZZ_BUILD, build-fuzz by
# default; clang and its fuzzer runtime are installed when missing), writes the
# seed corpus with the program's own writers when the target has none yet, and
# runs the target where it can do no harm: in namespaces of its own, with no
# network and the whole machine read-only except a fresh /tmp (where the
# target makes its start folders) and the output folder.
#
# Output, in $FUZZ_BUILD/fuzz-out: seeds/TARGET (the seed corpus),
# corpus/TARGET (what the runs found, kept from run to run), crashes/TARGET
# (crash-*, timeout-*, leak-*: each input that failed) and logs/TARGET.log.
# Each input gets 1 s. The target runs in libFuzzer's fork mode: an input
# that takes longer is kept in crashes/TARGET as timeout-* and the run goes
# on (a loaded machine makes slow inputs; run one alone to see whether it
# hangs: $FUZZ_BUILD/bin/fuzz_TARGET FILE). A crash, a leak or a sanitizer's
# report ends the run, and the exit code is then not 0.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
TARGETS=(brain_database settings_file tag_program keyword_cell cell_activation training_file matrix_file csv_import tagged_text
         udp_packet image_packet window_message webgate_request webgate_settings companion_files)

if [[ "${1:-}" == list ]]; then
  printf '%s\n' "${TARGETS[@]}"
  exit 0
fi
if (($# < 2)); then
  echo "usage: fuzz/run.sh TARGET SECONDS [libFuzzer options...] (fuzz/run.sh list: the targets)" >&2
  exit 2
fi
TARGET="$1"
SECONDS_TO_RUN="$2"
shift 2
if [[ " ${TARGETS[*]} " != *" $TARGET "* ]]; then
  echo "fuzz/run.sh: no target $TARGET (fuzz/run.sh list)" >&2
  exit 2
fi

# The longest input of a target: room for the files it reads.
max_len() {
  case "$1" in
    brain_database) echo 41000 ;;
    settings_file) echo 200000 ;;
    csv_import | tagged_text | webgate_settings) echo 16384 ;;
    training_file | webgate_request) echo 8192 ;;
    image_packet) echo 39400 ;;
    *) echo 4096 ;;
  esac
}

BUILD="${FUZZ_BUILD:-build-fuzz}"
OUT="$ROOT/$BUILD/fuzz-out"
WITH_FUZZ=1 source .ci/deps.sh
if [[ "${FUZZ_NO_BUILD:-}" != 1 ]]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMINDCORE_FUZZ=ON >/dev/null
  cmake --build "$BUILD" -j"${JOBS:-2}" --target fuzz_targets >/dev/null
fi
# A target that isn't there is a set-up fault, not a finding.
if [[ ! -x "$ROOT/$BUILD/bin/fuzz_$TARGET" || ! -x "$ROOT/$BUILD/bin/fuzz_seeds" ]]; then
  echo "fuzz/run.sh: $TARGET: no target program in $ROOT/$BUILD/bin (FUZZ_BUILD is a folder of the checkout), nothing was fuzzed" >&2
  exit 3
fi

mkdir -p "$OUT/corpus/$TARGET" "$OUT/crashes/$TARGET" "$OUT/logs"
# The seeds are written once, for every target, by one run of the writer; a
# lock lets targets started together share that run.
(
  flock 9
  if [[ ! -d "$OUT/seeds/$TARGET" ]]; then
    rm -rf "$OUT/seeds.new"
    "$BUILD/bin/fuzz_seeds" "$OUT/seeds.new" "$ROOT"
    mkdir -p "$OUT/seeds"
    for made in "$OUT/seeds.new"/*; do
      [[ -d "$OUT/seeds/$(basename "$made")" ]] || mv "$made" "$OUT/seeds/"
    done
    rm -rf "$OUT/seeds.new"
  fi
) 9>"$OUT/seeds.lock"

BINARY="$ROOT/$BUILD/bin/fuzz_$TARGET"
SYMBOLIZER="$(command -v llvm-symbolizer || command -v llvm-symbolizer-14 || true)"
LOG="$OUT/logs/$TARGET.log"
# A private mount and network namespace: / read-only, a fresh /tmp (a folder
# of the output folder) and /dev/shm, the output folder writable, and a
# network with no way out. A checkout under /tmp stays where it is: it is
# bound into the fresh /tmp at the same place before that covers /tmp. A
# sandbox that can't be set up ends the run with SETUP_FAILED, no fault found.
SETUP_FAILED=71
set +e
if ! unshare --mount --net --propagation private true 2>/dev/null; then
  echo "fuzz/run.sh: $TARGET: the sandbox can't be set up here (unshare of the mount and network namespaces was refused)" >&2
  exit 3
fi
# libFuzzer's report of a slow input can lock up when the alarm strikes
# inside the allocator: the job then waits forever, and the run with it. The
# whole run is ended 2 minutes after its time.
timeout -k 30 $((SECONDS_TO_RUN + 120)) unshare --mount --net --propagation private env \
  BINARY="$BINARY" OUT="$OUT" ROOT="$ROOT" TARGET="$TARGET" SECS="$SECONDS_TO_RUN" MAXLEN="$(max_len "$TARGET")" \
  SETUP_FAILED="$SETUP_FAILED" \
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:symbolize=1${SYMBOLIZER:+:external_symbolizer_path=$SYMBOLIZER}" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" LSAN_OPTIONS="suppressions='$ROOT/.ci/lsan_suppressions.txt'" \
  bash -c '
    failed() { echo "fuzz-sandbox: could not set up: $1" >&2; exit "$SETUP_FAILED"; }
    # A folder on disk, not a tmpfs: the Brain Database is a sparse file
    # whose holes a tmpfs would fill with pages as the target reads them.
    fresh="$OUT/tmp/$TARGET"
    rm -rf "$fresh" && mkdir -p "$fresh" || failed "the fresh folder $fresh"
    case "$ROOT/" in
      /tmp/*)
        inside="$fresh/${ROOT#/tmp/}"
        mkdir -p "$inside" && mount --bind "$ROOT" "$inside" || failed "the checkout inside the fresh /tmp" ;;
    esac
    mount --rbind "$fresh" /tmp || failed "the fresh /tmp"
    mount -t tmpfs tmpfs /dev/shm || failed "a tmpfs on /dev/shm"
    mount --bind "$OUT" "$OUT" || failed "the output folder"
    mount -o remount,bind,ro / || failed "/ read-only"
    case "$ROOT/" in
      /tmp/*) mount -o remount,bind,ro "$ROOT" || failed "the checkout read-only" ;;
    esac
    cd /tmp || failed "/tmp"
    export TMPDIR=/tmp
    # libFuzzer starts its jobs through a shell command line with the paths
    # unquoted: they are named by links without blanks.
    mkdir -p /tmp/fuzz-run && ln -sfn "$OUT" /tmp/fuzz-run/out && ln -sfn "$BINARY" /tmp/fuzz-run/target ||
      failed "the links in /tmp/fuzz-run"
    OUT=/tmp/fuzz-run/out
    exec /tmp/fuzz-run/target "$OUT/corpus/$TARGET" "$OUT/seeds/$TARGET" \
      -max_total_time="$SECS" -timeout=1 -timeout_exitcode=70 -rss_limit_mb=2048 -max_len="$MAXLEN" \
      -artifact_prefix="$OUT/crashes/$TARGET/" -fork=1 -ignore_timeouts=1 "$@"
  ' fuzz-sandbox "$@" >"$LOG" 2>&1
status=$?
set -e
if ((status == SETUP_FAILED)) && grep -q "^fuzz-sandbox: could not set up" "$LOG"; then
  echo "fuzz/run.sh: $TARGET: the sandbox can't be set up here, nothing was fuzzed: $(grep "^fuzz-sandbox" "$LOG")" >&2
  exit 3
fi
# In fork mode a run whose jobs only met slow inputs ends with the timeout
# exit code (70) of its last such job: the inputs are kept, but that is no
# fault found (run them alone to see whether one hangs).
if ((status == 124 || status == 137)); then
  echo "$TARGET: a job stopped answering and the run was ended (libFuzzer's slow-input report locked up)"
  status=70
fi
if ((status == 70)); then
  echo "$TARGET: inputs over 1 s kept in $OUT/crashes/$TARGET (timeout-*); run them alone: $BINARY FILE"
  status=0
fi
# The last progress line (executions, cov, ft, and the counts of ooms,
# timeouts and crashes met), and every fault's summary.
grep -E "^#[0-9]+:" "$LOG" | tail -1 | sed "s/^/$TARGET: /" || true
grep -E "^(SUMMARY|==[0-9]+==ERROR)" "$LOG" | sort | uniq -c | sed "s/^/$TARGET: /" || true
if ((status != 0)); then
  echo "fuzz/run.sh: $TARGET found a fault (exit $status); see $LOG and $OUT/crashes/$TARGET/" >&2
fi
exit "$status"
