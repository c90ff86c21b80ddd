#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the module and its host, and plays the demo session.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build -- velmora_bl velmora_demo
build/tools/demo/velmora_demo tools/demo/session.scenario build/core/libvelmora_bl.so
