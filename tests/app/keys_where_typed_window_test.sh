#!/usr/bin/env bash
# Keys land where the user is, in a real X window under Xvfb with a window manager,
# typed with xdotool at a person's speed and as a typing tool types (5 ms a key), and
# read back from the saved files: with "ctrl-k ctrl-t" bound, Ctrl+K and at once a link
# typed on put the link into the prompt Ctrl+K opens, not into the note; Escape closes a
# note's link prompt and the page takes
# the typing again; Thai and Devanagari typed by xdotool at a person's speed, which binds
# a spare key to each letter the keyboard lacks just before it sends it, arrive whole; Ctrl+Z in a
# node's name field takes the rename back, and a node just added goes with it.
# Screenshots are left in $TOVRA_SCREENSHOTS. Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null || exit 77
window_test "$@"
start_openbox
on_failure 'ls "$notes"; tail -n +1 "$notes"/*.md'

notes="$home/notes"
scripts=$'\xe0\xb8\x82\xe0\xb9\x89\xe0\xb8\xad\xe0\xb9\x81\xe0\xb8\xa3\xe0\xb8\x81 \xe0\xb8\xa0\xe0\xb8\xb2\xe0\xb8\xa9\xe0\xb8\xb2\xe0\xb9\x84\xe0\xb8\x97\xe0\xb8\xa2 \xe0\xa4\xa6\xe0\xa5\x82\xe0\xa4\xb8\xe0\xa4\xb0\xe0\xa4\xbe \xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7\xe0\xa4\xa4\xe0\xa5\x8d\xe0\xa4\xb0\xe0\xa4\xbf\xe0\xa4\xaf'

filler=()
for i in $(seq 400); do filler+=("Line $i of the words that come before the body, long enough to wrap once or twice in the pane.") ; done

for delay in 90 5; do
  # Each round starts afresh: no windows or unsaved work kept from the one before.
  rm -rf "${home:?}/data/"* "${notes:?}/"*
  notebook_settings "$notes"
  # Ctrl+K starts a sequence: it waits for its next chord before it opens the link prompt.
  printf '[{"bindings": {"ctrl-k ctrl-t": "toggle-bold"}}]\n' >"$home/config/Tovra/keymap.json"
  # A long note keeps the program busy with each key, as a large document does.
  { printf '# Words\n\nlink 44\n\n'; printf '%s\n\n' "${filler[@]}"; printf 'body 33\n'; } >"$notes/Words.md"
  printf '{"version":1,"nodes":[{"id":"00000001","text":"Plans"},{"id":"00000002","parent":"00000001","text":"two","side":"right"},{"id":"00000003","parent":"00000001","text":"three","side":"right"}]}' >"$notes/Plans.tovra"
  typed() { xdotool type --delay "$delay" "$1"; }
  "$tovra" "$notes/Words.md" & pid=$!
  win="$(window_named Words)"
  focus "$win"
  sleep 1

  # Ctrl+K on "44" and at once the link: the keys wait for the prompt Ctrl+K opens once
  # the next key shows that no sequence follows, and Enter there sets the link.
  xdotool key ctrl+Home Down End ctrl+shift+Left ctrl+k
  typed "abc.org"
  xdotool key Return

  # Ctrl+K on "33" opens the link prompt once the sequence gives up waiting; Escape
  # closes it and the page types again.
  xdotool key ctrl+End ctrl+shift+Left ctrl+k
  sleep 1.5
  shot "link-prompt-$delay"
  xdotool key Escape
  typed "zz "
  shot "zz-$delay"
  # Letters the keyboard lacks, each sent on a key bound to it a moment before. The
  # binding lasts for the press, a part of the delay between keys: at a person's speed
  # the program reads each one in time even on a loaded machine; at 5 ms no reader can
  # be sure to, so there the letters come on keys of their own.
  if ((delay >= 50)); then typing_tool_types "$delay" "$scripts"; else typed "$scripts"; fi
  xdotool key ctrl+s
  file="$notes/Words.md"
  file_becomes "$(printf '# Words\n\nlink [44](https://abc.org)\n\n'; printf '%s\n\n' "${filler[@]}"; printf 'body zz %s' "$scripts")"

  # The map beside the note: a name typed on "two", a name changed with F2 and a child
  # added with Tab each go with one Ctrl+Z.
  xdotool key ctrl+e
  sleep 0.5
  typed "plans"
  xdotool key Return
  titled "$win" Plans
  xdotool key Right Up
  typed "X"
  xdotool key ctrl+z
  xdotool key Down F2 End
  typed "YY"
  xdotool key ctrl+z
  xdotool key Tab
  typed "New"
  xdotool key ctrl+z
  sleep 0.5
  shot "map-$delay"
  # A child that stays, so the save has something to write.
  xdotool key Tab
  typed "kid"
  xdotool key Return ctrl+s
  holds "$notes/Plans.tovra" '"text":"kid"'
  saved="$(cat "$notes/Plans.tovra")"
  for gone in X threeYY YY New; do
    [[ $saved != *"\"text\":\"$gone\""* ]] || fail "Ctrl+Z left \"$gone\" at --delay $delay: $saved"
  done
  for kept in two three; do
    [[ $saved == *"\"text\":\"$kept\""* ]] || fail "\"$kept\" is gone at --delay $delay: $saved"
  done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
done
echo "keys where typed window test: ok, screenshots in $shots"
