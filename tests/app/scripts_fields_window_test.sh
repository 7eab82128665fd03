#!/usr/bin/env bash
# Text in every script in the one-line fields under Xvfb, as a new user meets it. The
# connect picker (Ctrl+L) finds a node by a query typed without its accents, its hamza,
# its shin dot or its nukta, in Latin, Arabic, Hebrew and Devanagari, written composed
# in the node; a query pasted with a line or paragraph separator between its words
# finds the node as with a space there. Each pick is read back from the saved map:
# the main topic connects to that node and no node was added. In the map's find bar,
# in lines that end right to left, End puts the caret at the line's left, where "Z"
# typed next appears, not at its right edge where Home puts it: the caret is found on
# the screen as what differs between shots while it blinks. Screenshots are left in
# $TOVRA_SCREENSHOTS. Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null || exit 77
window_test "$@"
command -v xclip >/dev/null || exit 77
start_openbox

# A map is saved under its main topic's name.
file="$home/notes/Plan.tovra"
names=("caf$(printf '\u00e9') au lait" "أهلا وسهلا" "$(printf '\ufb2a')ָלוֹם עוֹלָם" "$(printf '\u0958')लम दवात")
python3 - "$file" "${names[@]}" <<'PY'
import json, sys
nodes = [{"id": "00000001", "text": "Plan"}]
nodes += [{"id": f"0000001{i}", "parent": "00000001", "text": name} for i, name in enumerate(sys.argv[2:])]
with open(sys.argv[1], "w", encoding="utf-8") as out:
    json.dump({"version": 1, "nodes": nodes}, out, ensure_ascii=False)
PY
printf 'onboarded = true\nlast_version = "1.2.2"\n\n[[notebooks]]\nname = "Notes"\npath = "%s"\n' "$home/notes" >"$home/config/Tovra/config.toml"

# Another program holds the clipboard, as a text editor would.
clip() {
  [[ -n ${clip_pid:-} ]] && kill "$clip_pid" 2>/dev/null || true
  printf '%s' "$1" >"$home/clip.txt"
  xclip -selection clipboard -i "$home/clip.txt" & clip_pid=$!
  pids+=($clip_pid)
  sleep 0.3
}

# What the saved map holds once it is saved again: the number of nodes and the nodes
# the main topic connects to.
saved_map() {
  python3 -c '
import json, sys
nodes = json.load(open(sys.argv[1], encoding="utf-8"))["nodes"]
print(len(nodes), " ".join(c["to"] for c in nodes[0].get("connections", [])))' "$file"
}
save_and_read() {
  local before
  before="$(stat -c %Y.%s "$file")"
  sleep 1.1 # a new modification time
  xdotool key ctrl+s
  eventually '[[ "$(stat -c %Y.%s "$file")" != "$before" ]]' "the map was not saved"
  sleep 0.3
  saved_map
}

"$tovra" "$file" & pids+=($!)
map="$(window_named Plan)"
focus "$map"
sleep 1

# Each query, typed or pasted, picks its node; the pick is taken back after it is read.
pick() {
  local how="$1" query="$2" target="$3" name="$4" got
  xdotool key ctrl+l
  sleep 0.5
  if [[ $how == typed ]]; then
    xdotool type --delay 60 "$query"
    # Every letter reached the field: a query cut short may still pick the node.
    xdotool key ctrl+a ctrl+c
    sleep 0.3
    got="$(xclip -selection clipboard -o 2>/dev/null || true)"
    [[ $got == "$query" ]] || fail "the connect picker's field holds \"$got\" after \"$query\" was typed"
  else
    clip "$query"
    xdotool key ctrl+v
  fi
  sleep 0.5
  shot "$how-$target"
  xdotool key Return
  got="$(save_and_read)"
  [[ $got == "5 $target" ]] || fail "the connect picker, $how \"$query\", made \"$got\" (nodes and connections), not a connection to \"$name\""
  xdotool key ctrl+z
  got="$(save_and_read)"
  [[ $got == "5 " ]] || fail "undo after the connection to \"$name\" left \"$got\""
}
typed_queries=("cafe" "اهلا" "שלום" "कलम")
pasted_queries=("cafe$(printf '\u2028')au" "اهلا$(printf '\u2029')وسهلا" "שלום$(printf '\u2028')עולם" "कलम$(printf '\u2029')दवात")
for i in 0 1 2 3; do
  pick typed "${typed_queries[$i]}" "0000001$i" "${names[$i]}"
  pick pasted "${pasted_queries[$i]}" "0000001$i" "${names[$i]}"
done

# The caret's columns on the screen: what differs between shots a quarter of a second
# apart while it blinks, the first pair that differs.
caret_x() {
  local i columns
  for i in 1 2 3 4 5 6; do
    "$grab" "$shots/caret-$1-$i.png" "$map"
    sleep 0.25
  done
  for i in 1 2 3 4 5; do
    cmp -s "$shots/caret-$1-$i.png" "$shots/caret-$1-$((i + 1)).png" && continue
    columns="$(python3 "$window_support_dir/png_changed_columns.py" "$shots/caret-$1-$i.png" "$shots/caret-$1-$((i + 1)).png")"
    [[ -n $columns ]] && { echo "${columns%% *}"; return 0; }
  done
  fail "no caret blinks on the screen after $1"
}
xdotool key ctrl+f
sleep 0.5
for line in "مرحبا بالعالم abc 123 שלום" "שלום עולם"; do
  clip "$line"
  xdotool key ctrl+a ctrl+v Home
  sleep 0.8
  home_x="$(caret_x home)"
  xdotool key End
  end_x="$(caret_x end)"
  ((end_x + 40 < home_x)) || fail "in \"$line\" End draws the caret at x $end_x, not left of where Home draws it ($home_x)"
  xdotool type --delay 60 "Z"
  z_x="$(caret_x typed)"
  ((z_x > end_x && z_x < end_x + 20)) || fail "in \"$line\" the caret after \"Z\" is at x $z_x, not just right of $end_x where Z went"
  shot "caret-$(wc -c <<<"$line")"
done
kill "${pids[1]}"
echo "scripts in fields window test: ok, screenshots in $shots"
