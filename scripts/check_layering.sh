#!/bin/sh
# Fails, naming file and line, when a source file includes a layer it may not reach.
# Usage: check_layering.sh [source-dir]   (default: the repository this script is in)
#
# Only the POSIX shell, find and awk: the check runs on any machine that can build the project.
set -eu

# Each layer and the layers it may include, itself among them. A layer missing from its own list
# includes nothing of ours, the public header in include/ included.
LAYERS='
include
platform       platform
utilities      utilities platform
notifications  notifications utilities platform
core           core notifications utilities platform include
'

root=${1:-$(dirname "$0")/..}
cd "$root"

# Sorted, so that the report reads the same on every machine.
files=$(find include platform utilities notifications core -type f \
  \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) | LC_ALL=C sort)
[ -n "$files" ] || { echo "check_layering: no source files under $root" >&2; exit 2; }

# shellcheck disable=SC2086 # one argument per file; the names hold no blanks
awk -v layers="$LAYERS" '
function layerOf(path,    parts) {
    split(path, parts, "/")
    return (parts[1] in allowed) ? parts[1] : ""
}

# `path` with "." and ".." steps folded away; "" when it climbs above the root.
function normalise(path,    parts, n, i, out, depth, kept) {
    n = split(path, parts, "/")
    depth = 0
    for (i = 1; i <= n; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") {
            if (depth == 0) return ""
            depth--
            continue
        }
        kept[++depth] = parts[i]
    }
    out = ""
    for (i = 1; i <= depth; i++) out = out (i > 1 ? "/" : "") kept[i]
    return out
}

function exists(path,    line, status) {
    status = (getline line < path)
    if (status >= 0) close(path)
    return status >= 0
}

# The layer an include names: by its first folder, as the project writes them, or, for a quoted
# name relative to the including file, by where that file lies. "" for anything not ours.
function targetOf(name, quoted, file,    dir, resolved) {
    if (layerOf(name) != "") return layerOf(name)
    if (!quoted) return ""
    dir = file
    sub(/[^\/]*$/, "", dir)
    resolved = normalise(dir name)
    if (resolved != "" && exists(resolved)) return layerOf(resolved)
    return ""
}

BEGIN {
    n = split(layers, rows, "\n")
    for (i = 1; i <= n; i++) {
        count = split(rows[i], words, " ")
        if (count == 0) continue
        allowed[words[1]] = " "
        for (j = 2; j <= count; j++) allowed[words[1]] = allowed[words[1]] words[j] " "
    }
    failures = 0
}

/^[ \t]*#[ \t]*include[ \t]*["<]/ {
    line = $0
    sub(/^[ \t]*#[ \t]*include[ \t]*/, "", line)
    quoted = substr(line, 1, 1) == "\""
    closing = quoted ? "\"" : ">"
    name = substr(line, 2)
    end = index(name, closing)
    if (end == 0) next
    name = substr(name, 1, end - 1)

    from = layerOf(FILENAME)
    to = targetOf(name, quoted, FILENAME)
    if (to == "" || index(allowed[from], " " to " ") > 0) next
    list = allowed[from]
    gsub(/^ | $/, "", list)
    printf "%s:%d: %s may not include %s (\"%s\"); it may include: %s\n", FILENAME, FNR, from, \
        to, name, (list == "" ? "nothing of ours" : list)
    failures++
}

END {
    if (failures > 0) {
        printf "%d include(s) reach a layer they may not\n", failures
        exit 1
    }
}
' $files
