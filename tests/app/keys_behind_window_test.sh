#!/usr/bin/env bash
# Keys go where the user is, in a real X window under Xvfb with a window manager, typed
# with xdotool at a person's speed and as a typing tool types (5 ms a key), and read
# back from the saved files and the window's own picture. With q and Backspace bound as
# the Keyboard Shortcuts window records them, "quick" typed on a selected node renames
# it and Backspace deletes in a note; Shift+Insert, Ctrl+Insert and Shift+Delete paste,
# copy and cut in a name field, a note and a document chooser; a board's open card
# panel shows the card the arrows move to, and F2 renames that card on the board;
# Ctrl+Shift+P on a board opens nothing, and the board keeps its keys.
# Screenshots are left in $TOVRA_SCREENSHOTS. Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null || exit 77
window_test "$@"
start_openbox
on_failure 'ls "$notes"; tail -n +1 "$notes"/*'

notes="$home/notes"

# The window's own picture, as $1.png.
picture() { sleep "$shot_settle"; "$grab" "$shots/$1.png" "$win" || fail "could not take the picture $1"; }
# Fails unless the pictures $1 and $2 of the window are the same.
same_pictures() {
  local colours differing total
  read -r colours differing total <<<"$(python3 "$window_support_dir/png_region.py" "$shots/$1.png" "$shots/$2.png" 0 0)"
  ((differing == 0)) || fail "$1 and $2 differ in $differing of $total pixels"
}

for delay in 90 5; do
  # Each round starts afresh: no windows or unsaved work kept from the one before.
  rm -rf "${home:?}/data/"* "${notes:?}/"*
  printf 'onboarded = true\nlast_version = "1.2.2"\n\n[[notebooks]]\nname = "Notes"\npath = "%s"\n' "$notes" >"$home/config/Tovra/config.toml"
  # What the Keyboard Shortcuts window writes for q and Backspace recorded alone.
  printf '[{"context": "!typing", "bindings": {"q": "show-todos", "backspace": "sort-todos-ascending"}}]\n' >"$home/config/Tovra/keymap.json"
  printf '{"version":1,"nodes":[{"id":"00000001","text":"Plans"},{"id":"00000002","parent":"00000001","text":"alpha","side":"right"}]}' >"$notes/Plans.tovra"
  printf '# Words\n\nTasks\n' >"$notes/Words.md"
  printf -- '---\nview: board\n---\n\n## To do\n\n- [ ] card one\n- [ ] card two\n- [ ] card three\n' >"$notes/Tasks.md"
  typed() { xdotool type --delay "$delay" "$1"; }
  keys() { xdotool key --delay "$delay" "$@"; }
  "$tovra" "$notes/Plans.tovra" & pid=$!
  win="$(window_named Plans)"
  focus "$win"
  sleep 1

  # A letter bound where no text is typed: on the selected node it is the name's first.
  keys Right
  typed "quick"
  keys Return ctrl+s
  holds "$notes/Plans.tovra" '"text":"quick"'
  titled "$win" Plans
  # The desktop's other clipboard keys in the name field: the name copied, pasted after
  # itself, and its first half cut.
  keys F2 ctrl+Insert End shift+Insert Home shift+Right shift+Right shift+Delete Return ctrl+s
  holds "$notes/Plans.tovra" '"text":"ickquick"'

  # The note in a split, chosen by pasting its name into the chooser: Backspace
  # deletes, and Ctrl+Insert, Shift+Delete and Shift+Insert copy, cut and paste.
  keys ctrl+e
  sleep 0.5
  typed "words"
  keys Return
  titled "$win" Words
  keys ctrl+End shift+Home ctrl+Insert End
  typed "abc"
  keys BackSpace BackSpace shift+Insert
  typed " x"
  keys shift+Left shift+Delete shift+Insert shift+Insert ctrl+s
  file="$notes/Words.md"
  file_becomes "$(printf '# Words\n\nTasksaTasks xx')"

  # The board, opened by pasting its name into a new split's chooser.
  keys Home shift+Right shift+Right shift+Right shift+Right shift+Right ctrl+Insert ctrl+e
  sleep 0.5
  keys shift+Insert Return
  titled "$win" Tasks
  # The board is read and laid out before its first key.
  sleep 1
  # The pane is narrower than the card panel, which covers the board. The panel opened on
  # card two, and the panel opened on card three and moved up by the arrow, look the
  # same: the panel follows the selection.
  keys Down Down Return
  picture "panel-card-two-$delay"
  keys Escape Down Down Down Return Up
  picture "panel-moved-to-two-$delay"
  same_pictures "panel-card-two-$delay" "panel-moved-to-two-$delay"
  # F2 renames the card the panel showed, on the board.
  keys F2 End
  typed "Z"
  keys Return ctrl+s
  file="$notes/Tasks.md"
  file_becomes "$(printf -- '---\nview: board\n---\n\n## To do\n\n- [ ] card one\n- [ ] card twoZ\n- [ ] card three')"
  # Ctrl+Shift+P opens nothing on a board: the arrows and Space still reach it.
  keys Escape ctrl+shift+p Down Down space ctrl+s
  shot "board-after-commands-$delay"
  file_becomes "$(printf -- '---\nview: board\n---\n\n## To do\n\n- [ ] card one\n- [x] card twoZ\n- [ ] card three')"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
done
echo "keys behind window test: ok, screenshots in $shots"
