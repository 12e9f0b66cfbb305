#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for $FUZZ_SECONDS (default 30).
#   ./fuzz.sh              every target listed in fuzz/CMakeLists.txt
#   ./fuzz.sh NAME...      only those (e.g. fuzz_prefab_loader)
# Each target keeps a growing corpus in fuzz-out/<target>/corpus (reused by the next run)
# and leaves crash inputs and its log in fuzz-out/<target>/.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh --fuzz
SECONDS_EACH=${FUZZ_SECONDS:-30}
BUILD_DIR=${BUILD_DIR:-build-fuzz}
GENERATOR=()
command -v ninja >/dev/null && GENERATOR=(-G Ninja)
if [[ ! -f "$BUILD_DIR/CMakeCache.txt" ]]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPD_FUZZ=ON -DPD_BENCH=OFF
fi

targets=("$@")
if ((${#targets[@]} == 0)); then
  mapfile -t targets < <(sed -n 's/^[[:space:]]*add_executable(\(fuzz_[A-Za-z0-9_]*\).*/\1/p' fuzz/CMakeLists.txt)
fi
if ((${#targets[@]} == 0)); then
  echo "no fuzz targets"
  exit 0
fi
# Only the fuzz targets: the rest of the tree is built and tested by test.sh.
cmake --build "$BUILD_DIR" -j "$(nproc)" --target "${targets[@]}"

status=0
for t in "${targets[@]}"; do
  out="fuzz-out/$t"
  mkdir -p "$out/corpus"
  echo "== $t for ${SECONDS_EACH}s"
  if "$BUILD_DIR/fuzz/$t" -max_total_time="$SECONDS_EACH" -artifact_prefix="$out/" "$out/corpus" \
      >"$out/log.txt" 2>&1; then
    grep -E '^#[0-9]+[[:space:]]+DONE' "$out/log.txt" | tail -n 1 || true
  else
    echo "$t FAILED (log and crash input in $out/):"
    tail -n 40 "$out/log.txt"
    status=1
  fi
done
exit $status
