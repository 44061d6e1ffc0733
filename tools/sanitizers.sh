#!/usr/bin/env bash
# The whole test suite once under AddressSanitizer and UndefinedBehaviorSanitizer, in its
# own build folder (build-san/). ./test.sh runs it when HALVEX_SANITIZE=1 is set; it can be
# run on its own the same way.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${HALVEX_BUILD_SAN:-build-san}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVEX_SANITIZE=ON -DHALVEX_BENCH=OFF >/dev/null
cmake --build "$build" -j2
supp="$PWD/tools/lsan.supp"
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
# The core, the headless simulator and their tests: every leak counts.
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} ctest --output-on-failure -j2 -E '^ui_'
# The window and rendering tests: the software OpenGL driver is unloaded before the leak
# check runs, so what it keeps cannot even be named; leaks are not checked there.
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1} \
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j2 -R '^ui_'
