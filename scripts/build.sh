#!/usr/bin/env bash
# Configures and builds one flavour: build.sh <build-dir> [cmake arguments...] [-- targets...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
shift
configure=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  configure+=("$1")
  shift
done
[ $# -gt 0 ] && shift
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake -S . -B "$dir" -G Ninja -DVELMORA_WERROR=ON "${configure[@]}" >/dev/null
cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
