#!/bin/sh
# Fails, naming each file, when a C or C++ source is not formatted as .clang-format says.
# Usage: check_format.sh [clang-format] [source-dir]   (defaults: clang-format-14, this repository)
set -eu

tool=${1:-clang-format-14}
root=${2:-$(dirname "$0")/..}
cd "$root"
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "check_format: $tool not found (scripts/setup.sh installs clang-format-14)" >&2
  exit 2
fi

# Build trees, whatever their name, hold no sources of ours.
files=$(find . \( -name '.git' -o -name '.cache' -o -name 'build*' -o -name 'CMakeFiles' \) -prune \
  -o -type f \( -name '*.h' -o -name '*.c' -o -name '*.cpp' -o -name '*.inc' \) -print |
  LC_ALL=C sort)
[ -n "$files" ] || { echo "check_format: no source files under $root" >&2; exit 2; }

# shellcheck disable=SC2086 # one argument per file; the names hold no blanks
if ! "$tool" --style=file --dry-run -Werror $files; then
  echo "check_format: the files above differ from .clang-format; run: $tool -i FILE" >&2
  exit 1
fi
echo "check_format: $(echo "$files" | wc -l) files formatted"
