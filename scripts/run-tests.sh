#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, then builds and runs every test: the normal build, the
# address+undefined and the thread sanitizer builds, and a short run of each fuzz target.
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

echo "== build-fuzz"
CC=clang-14 CXX=clang++-14 scripts/build.sh build-fuzz -DVELMORA_BUILD_FUZZ=ON \
  -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF -- \
  xml_parser_fuzzer incoming_message_fuzzer custom_payload_fuzzer
for target in xml_parser_fuzzer incoming_message_fuzzer custom_payload_fuzzer; do
  corpus=$(mktemp -d)
  build-fuzz/fuzz/$target -dict=fuzz/$target.dict -max_total_time=15 -rss_limit_mb=2048 \
    -timeout=10 -print_final_stats=1 "$corpus" 2>&1 | tail -n 3
  rm -rf "$corpus"
done
