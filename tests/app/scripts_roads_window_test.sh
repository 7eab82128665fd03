#!/usr/bin/env bash
# Text in every script under Xvfb and openbox, as a new user meets it, read back from
# the files and the window titles. The arrows step in the text's order the way each
# line reads, also through a run of the other direction: "X" typed after the presses
# lands where the README says. The map's find and the connect picker find nodes by
# the words as drawn, across a zero width space, a soft hyphen and a word joiner. A
# name holding a bidi mark shows it as a mark in the window's title, so two names
# that differ by one never read alike. Screenshots are left in $TOVRA_SCREENSHOTS.
# Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null || exit 77
window_test "$@"
start_openbox
notebook_settings "$home/notes"

# The arrows, on a note's page.
file="$home/notes/Arrows.md"
printf '# Arrows\n\nab שלום cd\n\nمرحبا بالعالم abc 123 שלום\n' >"$file"
"$tovra" "$file" & pids+=($!)
note="$(window_named Arrows)"
focus "$note"
sleep 1
# The last line reads right to left: from its end, Right goes back three letters.
xdotool key ctrl+End Right Right Right
xdotool type --delay 40 X
# The line that reads left to right: from its start, Right goes on five letters.
xdotool key ctrl+Home Down Home Right Right Right Right Right
xdotool type --delay 40 X
xdotool key ctrl+s
lines_are "$file" "# Arrows" "" "ab שלXום cd" "" "مرحبا بالعالم abc 123 שXלום"
shot arrows
kill "${pids[-1]}"
wait "${pids[-1]}" 2>/dev/null || true

# The map's find and the connect picker, across characters that are not drawn.
map_file="$home/notes/Hidden.tovra"
python3 - "$map_file" <<'PY'
import json, sys
names = ["zero\u200bwidth", "soft\u00adhyphen", "word\u2060joiner"]
nodes = [{"id": "00000001", "text": "Hidden"}]
nodes += [{"id": f"0000001{i}", "parent": "00000001", "text": name} for i, name in enumerate(names)]
json.dump({"version": 1, "nodes": nodes}, open(sys.argv[1], "w", encoding="utf-8"), ensure_ascii=False)
PY
saved() {
  local before
  before="$(stat -c %Y.%s "$map_file")"
  sleep 1.1 # a new modification time
  xdotool key ctrl+s
  eventually '[[ "$(stat -c %Y.%s "$map_file")" != "$before" ]]' "the map was not saved"
  sleep 0.3
  python3 -c '
import json, sys
nodes = json.load(open(sys.argv[1], encoding="utf-8"))["nodes"]
print(" ".join(n["id"] for n in nodes[1:]), "|", " ".join(c["to"] for c in nodes[0].get("connections", [])))' "$map_file"
}
"$tovra" "$map_file" & pids+=($!)
map="$(window_named Hidden)"
focus "$map"
sleep 1
queries=(zerowidth softhyphen wordjoiner)
# The connect picker, from the main topic.
for i in 0 1 2; do
  xdotool key ctrl+l
  sleep 0.5
  xdotool type --delay 40 "${queries[$i]}"
  sleep 0.4
  xdotool key Return
  got="$(saved)"
  [[ $got == "00000010 00000011 00000012 | 0000001$i" ]] || fail "the connect picker, \"${queries[$i]}\", made \"$got\""
  xdotool key ctrl+z
done
# The find bar: its match is selected, and Delete takes that node.
for i in 0 1 2; do
  xdotool key ctrl+f
  sleep 0.4
  xdotool key ctrl+a
  xdotool type --delay 40 "${queries[$i]}"
  sleep 0.4
  xdotool key Return Escape
  sleep 0.3
  shot "find-${queries[$i]}"
  xdotool key Delete
  got="$(saved)"
  left=(00000010 00000011 00000012)
  unset "left[$i]"
  [[ $got == "${left[*]} | " ]] || fail "the find of \"${queries[$i]}\" then Delete left \"$got\""
  xdotool key ctrl+z
  saved >/dev/null
done
kill "${pids[-1]}"
wait "${pids[-1]}" 2>/dev/null || true

# Names with a bidi mark: the title shows it as a mark, beside a name without one.
printf 'mark\n' >"$home/notes/rlm$(printf '\u200f')x.md"
printf 'plain\n' >"$home/notes/rlmx.md"
printf 'digits\n' >"$home/notes/ab$(printf '\u200f')-12.md"
for name in "rlm$(printf '\u200f')x" "ab$(printf '\u200f')-12"; do
  "$tovra" "$home/notes/$name.md" & pids+=($!)
  shown="${name//$(printf '\u200f')/$(printf '\ufffd')}"
  w="$(window_named "$shown")"
  shot "title-$shown"
  kill "${pids[-1]}"
  wait "${pids[-1]}" 2>/dev/null || true
done
echo "scripts roads window test: ok, screenshots in $shots"
