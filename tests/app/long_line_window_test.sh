#!/usr/bin/env bash
# A note of one 20 MB line, edited as a user does under Xvfb and openbox: "WWWW" typed at
# its top, Ctrl+End, "WWWW" typed at its end. Both edits are stored in unsaved.json soon
# after typing stops, while the window takes keys; a kill and the next start bring both
# back, and Ctrl+S writes the file byte for byte as typed. Exit 77 skips when the tools
# are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null || exit 77
window_test "$@"
start_openbox
notes="$home/notes"
file="$notes/Long.md"
store="$home/data/Tovra/unsaved.json"
printf 'onboarded = true\nlast_version = "1.2.2"\n' >"$home/config/Tovra/config.toml"
python3 "$window_support_dir/long_line.py" "$file" 20
cp "$file" "$home/original"
python3 - "$file" "$home/expected" <<'PY'
import sys
text = open(sys.argv[1]).read()
open(sys.argv[2], "w").write("WWWW" + text[:-1] + "WWWW\n")
PY

# Whether unsaved.json holds the note as typed, as one of its texts.
stores_both_edits() {
  python3 - "$store" "$home/expected" <<'PY'
import json, sys
try:
    stored = json.load(open(sys.argv[1]))
except (OSError, ValueError):
    sys.exit(1)
expected = open(sys.argv[2]).read()
def texts(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for v in value.values():
            yield from texts(v)
    elif isinstance(value, list):
        for v in value:
            yield from texts(v)
sys.exit(0 if any(t == expected for t in texts(stored)) else 1)
PY
}

"$tovra" "$file" & pids+=($!)
first=$!
win="$(window_named Long)"
focus "$win"
sleep 3
xdotool key ctrl+Home
xdotool type --delay 30 "WWWW"
xdotool key ctrl+End
xdotool type --delay 30 "WWWW"
shot typed
# Stored about a second after typing stops; a loaded machine gets longer.
for _ in $(seq 60); do stores_both_edits && break; sleep 0.5; done
stores_both_edits || fail "unsaved.json does not hold both edits thirty seconds after them"
cmp -s "$file" "$home/original" || fail "the note's file was written before Ctrl+S"

kill -9 "$first"
wait "$first" 2>/dev/null || true
"$tovra" & pids+=($!)
win="$(window_named Long)"
focus "$win"
sleep 3
shot restored
xdotool key ctrl+s
for _ in $(seq 60); do cmp -s "$file" "$home/expected" && break; sleep 0.5; done
cmp "$file" "$home/expected" || fail "the saved file is not the note as typed"
eventually '[[ ! -f $store ]]' "unsaved.json stayed after the note was saved"
shot saved
echo "long line window test: ok, screenshots in $shots"
