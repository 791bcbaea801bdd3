#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) on the C++ files of src/ that changed since BASE
# (default: the commit before this one), with the compile commands of build-tests. Any finding
# fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
base="${1:-HEAD~1}"
mapfile -t files < <(git diff --name-only --diff-filter=d "$base" -- 'src/*.cpp' | grep -v '^src/platform/platform_win\.cpp$' || true)
if [ "${#files[@]}" -eq 0 ]; then
  echo "clang-tidy: no changed source files"
  exit 0
fi
# clang-tidy counts what it left unsaid in the system's headers on stderr; only findings stay.
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p build-tests --quiet 2>&1 \
  | { grep -v ' warnings\? generated\.$' || true; }
echo "clang-tidy: ${#files[@]} changed files checked"
