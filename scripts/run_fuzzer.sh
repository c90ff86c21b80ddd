#!/bin/sh
# Runs one libFuzzer target from an empty corpus for a while and writes how many inputs it ran.
# Usage: run_fuzzer.sh <fuzzer> <dictionary> <seconds> <summary-file>
set -u
fuzzer=$1
dictionary=$2
seconds=$3
summary=$4

corpus=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$corpus" "$log"' EXIT
"$fuzzer" -dict="$dictionary" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
  -print_final_stats=1 "$corpus" >"$log" 2>&1
status=$?
if [ "$status" -eq 0 ]; then
  tail -n 3 "$log"
else
  tail -n 80 "$log"
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
echo "${runs:-0} runs in ${seconds} s, exit ${status}" >"$summary"
exit "$status"
