#!/bin/sh
# Fails when docs/host-guide.md and the code disagree on message names:
#   - the guide's table of handled messages must list the dispatch table's names, in its order,
#     each with the handler's table (record or payload);
#   - the guide's list of names answered "Success" without effect must be exactly the names bound
#     to acknowledgeMessage;
#   - every message the recorded session sends (target kind, target id, name, flag0) must have a
#     row in the guide's table of sent messages, and every name in that table must occur in the
#     sources as a literal.
# Usage: check_host_guide.sh [source-dir]   (default: the repository this script is in)
set -eu

root=${1:-$(dirname "$0")/..}
cd "$root"
guide=docs/host-guide.md
registrations=core/messaging/handler_registrations.cpp
recording=tests/e2e/session_replay.recording
for file in "$guide" "$registrations" "$recording"; do
  [ -f "$file" ] || { echo "check_host_guide: $file is missing" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "check_host_guide: $*" >&2
  failures=$((failures + 1))
}

# The lines of the guide between "<!-- NAME: begin" and "<!-- NAME: end".
section() {
  awk -v name="$1" '
    index($0, "<!-- " name ": end") { inside = 0 }
    inside { print }
    index($0, "<!-- " name ": begin") { inside = 1 }
  ' "$guide"
}

# The dispatch table: "name table handler", in registration order (record table first).
awk '
  /kRecordHandlers\[\] = \{/ { table = "record" }
  /kPayloadHandlers\[\] = \{/ { table = "payload" }
  /^[ \t]*\};/ { table = "" }
  table != "" && /\{L"[^"]*", &P::[A-Za-z0-9_]+\}/ {
    line = $0
    sub(/^[^"]*"/, "", line)
    name = substr(line, 1, index(line, "\"") - 1)
    handler = line
    sub(/^.*&P::/, "", handler)
    sub(/[^A-Za-z0-9_].*$/, "", handler)
    print name, table, handler
  }
' "$registrations" >"$work/code"
[ -s "$work/code" ] || fail "no handlers found in $registrations"

# The guide's table: "name table", in row order.
section handled-messages | awk -F'|' '
  /^\| *[0-9]+ *\|/ {
    name = $3; gsub(/[ `]/, "", name)
    table = $4; gsub(/ /, "", table)
    print name, table
  }
' >"$work/guide"
cut -d' ' -f1,2 "$work/code" >"$work/code-names"
if ! diff "$work/code-names" "$work/guide" >"$work/diff"; then
  fail "the handled-messages table differs from $registrations (< code, > guide):"
  cat "$work/diff" >&2
fi

# Names answered "Success" without effect.
awk '$3 == "acknowledgeMessage" { print $1 }' "$work/code" | LC_ALL=C sort >"$work/code-ack"
section acknowledged | tr ',' '\n' | sed -n 's/^[^`]*`\([^`]*\)`.*$/\1/p' | LC_ALL=C sort \
  >"$work/guide-ack"
if ! diff "$work/code-ack" "$work/guide-ack" >"$work/diff"; then
  fail "the list of names answered \"Success\" without effect differs from the names bound to acknowledgeMessage (< code, > guide):"
  cat "$work/diff" >&2
fi

# Sent messages: "kind id name flag0" from the guide ("-" is an empty target id).
section sent-messages | awk -F'|' '
  /^\| *[A-Za-z]+ *\|/ && $2 !~ /target kind/ {
    kind = $2; gsub(/ /, "", kind)
    id = $3; gsub(/ /, "", id); if (id == "-") id = ""
    name = $4; gsub(/[ `]/, "", name)
    flag = $5; gsub(/ /, "", flag)
    print kind "|" id "|" name "|" flag
  }
' | LC_ALL=C sort -u >"$work/guide-sent"
[ -s "$work/guide-sent" ] || fail "no rows in the guide's sent-messages table"

# From the recording: "  -> v3 KIND ID/VERSION/INSTANCE from SENDER NAME flags F....."
awk '
  $1 == "->" && $5 == "from" && $8 == "flags" {
    split($4, target, "/")
    print $3 "|" target[1] "|" $7 "|" substr($9, 1, 1)
  }
' "$recording" | LC_ALL=C sort -u >"$work/recorded-sent"
[ -s "$work/recorded-sent" ] || fail "no sent messages found in $recording"
missing=$(LC_ALL=C comm -23 "$work/recorded-sent" "$work/guide-sent")
if [ -n "$missing" ]; then
  fail "the recorded session sends messages the guide's sent-messages table lacks (kind|id|name|flag0):"
  echo "$missing" >&2
fi

# Each name of the guide's table is a literal of the sources: it cannot outlive a rename.
for name in $(cut -d'|' -f3 "$work/guide-sent" | LC_ALL=C sort -u); do
  if ! grep -rqF "\"$name\"" core notifications; then
    fail "the guide lists the sent message \"$name\", which no source under core/ or notifications/ names"
  fi
done

if [ "$failures" -gt 0 ]; then
  echo "check_host_guide: $failures difference(s) between $guide and the code" >&2
  exit 1
fi
echo "check_host_guide: $(wc -l <"$work/code") handled names, $(wc -l <"$work/guide-sent") sent messages agree"
