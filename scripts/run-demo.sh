#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the module and its host, and plays the demo session.
# Usage: run-demo.sh [--jobs N]   (default: the machine's cores; or VELMORA_JOBS)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--jobs" ] && [ -n "${2:-}" ]; then
  export VELMORA_JOBS=$2
fi
scripts/setup.sh
scripts/build.sh default velmora_bl velmora_demo
build/tools/demo/velmora_demo tools/demo/session.scenario build/core/libvelmora_bl.so
