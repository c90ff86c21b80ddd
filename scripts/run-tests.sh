#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, then builds and runs every test: the normal build, the
# address+undefined and the thread sanitizer builds, and a short run of each fuzz target. Ends
# with one line per stage and the overall result; exits non-zero when any stage failed.
# Usage: run-tests.sh [--jobs N]   (default: the machine's cores; or VELMORA_JOBS)
set -uo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--jobs" ] && [ -n "${2:-}" ]; then
  export VELMORA_JOBS=$2
fi
jobs=${VELMORA_JOBS:-$(nproc)}
export VELMORA_JOBS=$jobs

summary=()
failures=0
started=$SECONDS

note() {
  summary+=("$1")
  if [ "$2" != ok ]; then
    failures=$((failures + 1))
  fi
}

if ! scripts/setup.sh; then
  echo "run-tests: setting up the machine failed" >&2
  exit 1
fi

# build <preset> [targets...]: "build <preset>: ok (N s)" or "FAILED".
build() {
  local preset=$1 begin=$SECONDS
  echo "== build $preset"
  if scripts/build.sh "$@"; then
    note "build $preset: ok ($((SECONDS - begin)) s)" ok
    return 0
  fi
  note "build $preset: FAILED ($((SECONDS - begin)) s)" failed
  return 1
}

# tests <preset> [ctest arguments...]: "tests <preset>: P passed, F failed of T (N s)".
tests() {
  local preset=$1 begin=$SECONDS log
  shift
  log=$(mktemp)
  echo "== tests $preset"
  ctest --preset "$preset" --parallel "$jobs" "$@" 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  local line total failed
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  rm -f "$log"
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  failed=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
  if [ -z "$line" ]; then
    note "tests $preset: FAILED (no test ran, ctest exit $status)" failed
  elif [ "$status" -eq 0 ] && [ "$failed" -eq 0 ]; then
    note "tests $preset: $((total - failed)) passed, 0 failed of $total ($((SECONDS - begin)) s)" ok
  else
    note "tests $preset: $((total - failed)) passed, $failed FAILED of $total ($((SECONDS - begin)) s)" failed
  fi
}

for preset in default asan tsan; do
  if build "$preset"; then
    tests "$preset"
  fi
done

fuzz_targets=(xml_parser_fuzzer incoming_message_fuzzer custom_payload_fuzzer session_fuzzer
  element_source_fuzzer batch_text_scan_fuzzer)
if build fuzz "${fuzz_targets[@]}"; then
  rm -f build-fuzz/fuzz/*.summary
  echo "== fuzz"
  # One at a time: each may take 2 GB.
  ctest --preset fuzz --parallel 1
  for target in "${fuzz_targets[@]}"; do
    result=$(cat "build-fuzz/fuzz/$target.summary" 2>/dev/null || echo "did not run")
    if [[ "$result" == *", exit 0" ]]; then
      note "fuzz $target: ${result%, exit 0}, ok" ok
    else
      note "fuzz $target: $result, FAILED" failed
    fi
  done
fi

echo
echo "== Summary (${jobs} jobs, $((SECONDS - started)) s)"
printf '%s\n' "${summary[@]}"
if [ "$failures" -eq 0 ]; then
  echo "RESULT: PASSED"
  exit 0
fi
echo "RESULT: FAILED ($failures stage(s))"
exit 1
