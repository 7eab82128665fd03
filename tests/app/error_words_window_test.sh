#!/usr/bin/env bash
# The words of failures as a user meets them, under Xvfb and openbox, each dialog's text
# read back through the clipboard and the dialog found drawn in the X server's
# framebuffer: a keymap.json with a number for a command at start, then written cut off
# and with an unknown command while the program runs; a note exported as HTML into a
# read-only folder, and a new mind map there; a config.toml with a broken line before its
# notebooks, whose notebook stays and whose kept note the start page's chooser finds, and
# one that holds nothing readable, after which the kept note is still found. No dialog
# shows a reader's or the system's words.
# Screenshots (from the framebuffer) are left in $TOVRA_SCREENSHOTS (default: beside the
# temporary files). Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null && command -v xclip >/dev/null && command -v xwininfo >/dev/null || exit 77
screen_file_dir="$(mktemp -d)"
at_exit 'rm -rf "$screen_file_dir"'
window_test "$@"
start_openbox
config="$home/config/Tovra"
store="$home/data/Tovra/unsaved.json"
ro="$home/notes/ro"
mkdir -p "$ro"
printf '# Pic\n\nFirst words\n' >"$ro/Pic.md"
notebook_settings "$ro"
if [[ $(id -u) == 0 ]]; then
  chattr +i "$ro"
  at_exit 'chattr -i "$ro"'
else
  chmod 555 "$ro"
  at_exit 'chmod 755 "$ro"'
fi

# The screen as the framebuffer holds it, into $shots/$1.png.
screen_shot() {
  sleep "$shot_settle"
  python3 "$window_support_dir/xwd_png.py" "$screen_file_dir/Xvfb_screen0" "$shots/$1.png" || fail "could not read the framebuffer for $1"
}

# Fails unless the dialog titled $1 is on the screen and says $2, in no reader's or
# system's words; then closes it. $3 names its screenshot.
says() {
  local text
  drawn_on_screen "$1"
  cp "$shots/$1.png" "$shots/$3.png"
  text="$(dialog_text "$1")"
  [[ $text == *"$2"* ]] || fail "\"$1\" says
$text
and not
$2"
  for words in "invalid type" "EOF while" "expected a" "Error while parsing" "TOML" "os error" "Permission denied"; do
    grep -qF -- "$words" <<<"$text" && fail "\"$1\" says the reader's words \"$words\": $text"
  done
  xdotool key Return
  gone "$1"
}

click() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.5; }

palette() {
  focus "$win"
  xdotool key ctrl+p
  sleep 0.5
  xdotool type --delay 40 "$1"
  sleep 0.3
  xdotool key Return
}

# keymap.json: a number where a command's name belongs, at start.
printf '[{ "bindings": { "secondary-o": 5 } }]\n' >"$config/keymap.json"
"$tovra" "$ro/Pic.md" & pid=$!
says "Could not read the keyboard shortcuts" "keymap.json (in $config)
gives the shortcut “secondary-o” 5 at line 1, where the name of a command belongs, so none of its shortcuts could be read.

The built-in shortcuts apply, and the file is left as it is." keymap-at-start
win="$(window_named Pic)"

# The same file cut off, and then with an unknown command, written while it runs.
printf '[{ "bindings": { "ctrl-k": "open" }' >"$config/keymap.json"
says "Could not read the keyboard shortcuts" "keymap.json (in $config)
was changed and read again, and it ends before its shortcuts do, at line 1, so none of its shortcuts could be read.

The built-in shortcuts apply now, and the file is left as it is." keymap-cut-off
printf '[{ "bindings": { "ctrl-k": "no-such-command" } }]\n' >"$config/keymap.json"
says "Could not use a keyboard shortcut" "keymap.json (in $config)
was changed and read again: unknown action “no-such-command” for “ctrl-k”.

It was set aside, and the file’s other shortcuts apply now." keymap-unknown

# A note exported into its read-only folder is told as the note's export.
palette "Export as HTML"
dialog="$(window_named "Export as HTML")"
focus "$dialog"
xdotool key ctrl+a
xdotool type --delay 20 "$ro/Pic.html"
xdotool key Return
says "Could not export the note" "Pic.html (in $ro)
its folder “ro” is read-only" export-note

# Words typed into the note, which Ctrl+W keeps in unsaved.json.
focus "$win"
click 700 200
xdotool key End
xdotool type --delay 30 " kept words"
sleep 0.3
xdotool key ctrl+w
titled "$win" Tovra
eventually 'grep -qF "kept words" "$store" 2>/dev/null' "the kept note is not in unsaved.json: $(cat "$store" 2>/dev/null)"

# A new mind map in the read-only notebook is told as the map that could not be made.
palette "New Mind Map"
says "Could not create the mind map" "ro (in $home/notes)
is read-only

The map stays open, unsaved: save it in another folder." new-map
[[ -z "$(ls "$ro" | grep -v '^Pic.md$' || true)" ]] || fail "the read-only folder changed: $(ls "$ro")"
kill -9 "$pid"
wait "$pid" 2>/dev/null || true

# config.toml broken on its fifth line, before its notebook: that line alone is set
# aside, the notebook stays, and the kept note is found by the start page's chooser.
cat >"$config/config.toml" <<TOML
theme = "tokyo-night"
onboarded = true
last_version = "1.2.2"
reminders_off = true
grid_hidden = tr

[[notebooks]]
name = "Notes"
path = "$ro"
TOML
cp "$config/config.toml" "$home/broken.toml"
rm -f "$config/keymap.json"
"$tovra" & pid=$!
says "Could not read the settings" "config.toml (in $config)
is damaged at line 5, column" settings-broken-line
win="$(window_named Tovra)"
cmp -s "$config/config.toml.bak" "$home/broken.toml" || fail "config.toml.bak does not hold the broken file"
holds "$config/config.toml" "path = \"$ro\""
focus "$win"
sleep 1
xdotool type --delay 40 "Pic"
sleep 0.5
screen_shot chooser-after-broken-line
xdotool key Return
titled "$win" Pic
grep -qF "kept words" <<<"$(page_text "$win")" || fail "the kept note does not show its kept words"
kill -9 "$pid"
wait "$pid" 2>/dev/null || true

# A config.toml with nothing readable: the defaults apply, yet the window is no welcome
# screen, and the chooser finds the kept note.
printf 'theme = = "nord"\n' >"$config/config.toml"
"$tovra" & pid=$!
says "Could not read the settings" "config.toml (in $config)
is damaged at line 1, column" settings-unreadable
win="$(window_named Tovra)"
focus "$win"
sleep 1
xdotool type --delay 40 "Pic"
sleep 0.5
screen_shot chooser-after-unreadable
xdotool key Return
titled "$win" Pic
grep -qF "kept words" <<<"$(page_text "$win")" || fail "the kept note does not show its kept words"
echo "error words window test: ok, screenshots in $shots"
