#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds and runs every test.
#   ./test.sh              normal build in build/
#   ./test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-sanitize/
# A formatting difference fails the run; scripts/format.sh reformats the tree.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/format.sh --check
if [[ "${1:-}" == "--sanitize" ]]; then
  shift
  BUILD_DIR=build-sanitize BUILD_TYPE=Debug scripts/build.sh -DPD_SANITIZE=ON -DPD_WERROR=ON
  dir=build-sanitize
else
  scripts/build.sh -DPD_WERROR=ON
  dir=build
fi
cd "$dir"
ctest --output-on-failure -j "$(nproc)" "$@"
