#!/usr/bin/env bash
# Builds and starts the game. Without a display it runs the headless autoplay and
# prints the run's report. Arguments are passed to the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  report=$(mktemp --suffix=.json)
  ./build/powderdash --headless --autoplay --report "$report" "$@"
  cat "$report"; echo
  rm -f "$report"
else
  exec ./build/powderdash "$@"
fi
