#!/usr/bin/env bash
# Builds everything and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
cmake -S . -B build-tests -G Ninja -DBUILD_TESTING=ON >/dev/null
cmake --build build-tests

# The Windows side of the platform layer must keep compiling.
x86_64-w64-mingw32-g++-posix -std=c++20 -Wall -Wextra -Werror -fsyntax-only \
  -Isrc/platform src/platform/platform_win.cpp
echo "windows platform file: syntax check passed"

export QT_QPA_PLATFORM=offscreen
cd build-tests
ctest --output-on-failure -j "$(nproc)"

# --- Benchmark: one run at the smallest size, so the benchmark keeps building and running; its
# ratios are printed, not checked (see the README's section on speed) ---
(
  # From wherever the blocks above left off, back up to the repository root.
  until [ -f scripts/test.sh ] || [ "$PWD" = / ]; do cd ..; done
  ./build-tests/bench/kavimor_bench --sizes 1000 --runs 3 --repeats 5
)
# --- end of benchmark ---
