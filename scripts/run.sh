#!/usr/bin/env bash
# Builds Kavimor and starts it from the repository root, which is then its resource folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DBUILD_TESTING=OFF >/dev/null
cmake --build build --target kavimor
exec ./build/kavimor "$@"
