#!/usr/bin/env bash
# Installs what is missing, builds, and runs every benchmark program in build/bench/
# (or $BUILD_DIR/bench/). Each program's machine-readable (JSON) report goes to stdout,
# one document per program; progress goes to stderr. Arguments are passed to every
# program (e.g. --benchmark_filter=Bus). Fails if a program fails or reports an error.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
BUILD_DIR=${BUILD_DIR:-build}
export BUILD_DIR
scripts/build.sh -DPD_BENCH=ON

status=0
for program in "$BUILD_DIR"/bench/*; do
  [[ -f "$program" && -x "$program" ]] || continue
  name=$(basename "$program")
  echo "== $name" >&2
  if ! report=$(BENCHMARK_FORMAT=json "$program" "$@"); then
    echo "$name: failed" >&2
    status=1
  fi
  printf '%s\n' "$report"
  if grep -q '"error_occurred": true' <<<"$report"; then
    echo "$name: a benchmark reported an error" >&2
    status=1
  fi
done
exit $status
