#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   BUILD          the build folder (build)
#   SANITIZE=1     everything under AddressSanitizer and UndefinedBehaviorSanitizer
#   TSAN=1         the tests that start threads under ThreadSanitizer
#   STAGE          build: configure and build only; test: run the tests of a
#                  folder built before; all (the default): both
#   JOBS           compile jobs (the number of cores)
#   TEST_JOBS      tests at a time (twice the cores: most tests wait on
#                  children, sockets and timers, not on a core)
#   SKIP_TESTS     a ctest regular expression of tests not to run here
# The tests' temporary folders are on a memory file system: TMPDIR when it
# is one, else a folder made by .ci/test_tmpdir.sh and removed at the end.
set -euo pipefail
cd "$(dirname "$0")"
[[ "${SANITIZE:-}" == 1 ]] && WITH_CLANG=1
source .ci/deps.sh
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
BUILD="${BUILD:-build}"
STAGE="${STAGE:-all}"
JOBS="${JOBS:-$(nproc)}"
TEST_JOBS="${TEST_JOBS:-$((2 * $(nproc)))}"
SANITIZE_OPTION=-DMINDCORE_SANITIZE=OFF
TARGETS=()
CTEST_SELECT=()
if [[ "${SANITIZE:-}" == 1 ]]; then
  # SANITIZE=1: everything built and run under AddressSanitizer and
  # UndefinedBehaviorSanitizer (use a build folder of its own), with clang
  # when the folder is new: GCC instruments the undefined-behaviour checks'
  # own data as globals of AddressSanitizer (about 1.6 million in the test
  # program), which every test process registers at its start and scans at
  # its end: three times clang's memory, twice its start-up time. The short
  # tests run many to a process (testing/grouped_tests.cmake).
  SANITIZE_OPTION=-DMINDCORE_SANITIZE=ON
  export CC="${CC:-clang}" CXX="${CXX:-clang++}"
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
  export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions='$PWD/.ci/lsan_suppressions.txt'}"
  # Everything runs slower there: the tests' waits (testing/wait_for.h) and
  # ctest's limit per test grow alike.
  export MINDCORE_TEST_WAIT_FACTOR="${MINDCORE_TEST_WAIT_FACTOR:-2}"
elif [[ "${TSAN:-}" == 1 ]]; then
  # TSAN=1: the tests that start threads (testing/thread_tests.cmake) built
  # and run under ThreadSanitizer (use a build folder of its own). The first
  # report ends its test, which fails (exit code 66, and ctest fails a test
  # whose output names the sanitizer), unless .ci/tsan_suppressions.txt names it.
  SANITIZE_OPTION=-DMINDCORE_TSAN=ON
  TARGETS=(--target thread_tests)
  CTEST_SELECT=(-L threads)
  export TSAN_OPTIONS="${TSAN_OPTIONS:-suppressions='$PWD/.ci/tsan_suppressions.txt' halt_on_error=1 second_deadlock_stack=1}"
  export MINDCORE_TEST_WAIT_FACTOR="${MINDCORE_TEST_WAIT_FACTOR:-2}"
fi
[[ -n "${SKIP_TESTS:-}" ]] && CTEST_SELECT+=(-E "$SKIP_TESTS")
TEST_TIMEOUT=$((300 * ${MINDCORE_TEST_WAIT_FACTOR:-1}))
if [[ "$STAGE" != test ]]; then
  # Line tables only (-g1): a failing test's backtrace still names file and
  # line, and the code is the same as with -g; full debug information made the
  # tests' objects four times larger and their compiling a quarter longer.
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    "$SANITIZE_OPTION" >/dev/null
  # The compilers' memory in huge pages where the system gives them on
  # request: clang then takes about a fifth less time and a third less system
  # time per source (gcc, which maps most of its memory itself, a little less).
  GLIBC_TUNABLES="${GLIBC_TUNABLES:-glibc.malloc.hugetlb=1}" cmake --build "$BUILD" -j"$JOBS" "${TARGETS[@]}"
fi
[[ "$STAGE" == build ]] && exit 0
# The tests' temporary folders (TMPDIR) on a memory file system: the tests
# write, sync and remove many small files, which on a disk cost most of their
# time. A folder made here goes when the run ends; one given on a memory file
# system (.ci/run makes one for all its steps) is used as it is.
if [[ "$(stat -f -c %T "${TMPDIR:-/nowhere}" 2>/dev/null)" != tmpfs ]]; then
  TMPDIR="$(.ci/test_tmpdir.sh "$BUILD")"
  export TMPDIR
  trap '.ci/test_tmpdir.sh --release "$TMPDIR"' EXIT
fi
# The ten longest tests follow every run, a failed one too.
status=0
ctest --test-dir "$BUILD" --output-on-failure --no-tests=error -j"$TEST_JOBS" --timeout "$TEST_TIMEOUT" "${CTEST_SELECT[@]}" ||
  status=$?
.ci/longest_tests.sh "$BUILD" "$TEST_TIMEOUT" || true
exit "$status"
