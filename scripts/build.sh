#!/usr/bin/env bash
# Configures and builds one flavour of CMakePresets.json, quietly: only warnings and errors are
# printed. Usage: build.sh <preset> [targets...]   (presets: default, asan, tsan, fuzz)
# VELMORA_JOBS sets the parallel jobs (default: the machine's cores).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=$1
shift
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --parallel "${VELMORA_JOBS:-$(nproc)}" "${targets[@]}" -- --quiet
