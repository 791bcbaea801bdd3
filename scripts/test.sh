#!/usr/bin/env bash
# Builds everything and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
# Warnings are errors here, so a new warning fails the run.
cmake -S . -B build-tests -G Ninja -DBUILD_TESTING=ON -DKAVIMOR_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build-tests

# The static checks of .clang-tidy on the files this change touched.
bash scripts/tidy.sh "${TIDY_BASE:-HEAD~1}"

# The Windows side of the platform layer must keep compiling.
x86_64-w64-mingw32-g++-posix -std=c++20 -Wall -Wextra -Wshadow -Werror -fsyntax-only \
  -Isrc/platform src/platform/platform_win.cpp
echo "windows platform file: syntax check passed"

export QT_QPA_PLATFORM=offscreen
(cd build-tests && ctest --output-on-failure -j "$(nproc)")

# --- Benchmark: one run at the smallest size, so the benchmark keeps building and running; its
# ratios are printed, not checked (see the README's section on speed) ---
./build-tests/bench/kavimor_bench --sizes 1000 --runs 3 --repeats 5
# --- end of benchmark ---

# --- Fuzzing: each fuzz target for 30 s or 200000 inputs, whichever comes first ---
bash scripts/fuzz.sh 30 200000
# --- end of fuzzing ---

# --- Sanitizers: the whole suite a second time under AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer, in its own build folder; the first report of either stops the test.
# It runs last, so the suite's summary closes the output.
sanitize="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S . -B build-sanitize -G Ninja -DBUILD_TESTING=ON -DKAVIMOR_WARNINGS_AS_ERRORS=ON \
  -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_EXE_LINKER_FLAGS="$sanitize" >/dev/null
cmake --build build-sanitize
echo "sanitizer suite:"
(
  cd build-sanitize
  export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  ctest --output-on-failure -j "$(nproc)"
)
# --- end of sanitizers ---
