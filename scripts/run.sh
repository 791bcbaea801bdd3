#!/usr/bin/env bash
# Builds Kavimor and starts it; a program in the build tree takes its resources from the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DBUILD_TESTING=OFF >/dev/null
cmake --build build --target kavimor
exec ./build/kavimor "$@"
