#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, then builds and runs every test: the normal build, then the
# address+undefined and the thread sanitizer builds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

run() {
  local dir=$1
  shift
  echo "== $dir"
  scripts/build.sh "$dir" "$@"
  ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)"
}

run build
run build-asan -DVELMORA_SANITIZER=address -DVELMORA_BUILD_BENCH=OFF
run build-tsan -DVELMORA_SANITIZER=thread -DVELMORA_BUILD_BENCH=OFF
