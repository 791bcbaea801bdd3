#!/usr/bin/env bash
# Builds the Debian package build-deb/kavimor_<version>_<arch>.deb from a release build, with
# the Vazirmatn font inside when it could be fetched. Install it with apt install ./build-deb/kavimor_*.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --package
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-deb
(cd build-deb && cpack -G DEB)
