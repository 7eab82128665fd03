#!/usr/bin/env bash
# Cases of the file operations that fail, tried under Xvfb as a user meets them, each
# dialog's text read back through the clipboard (Ctrl+C in a message box copies it):
# into a read-only folder "sub" (chattr +i as root, else its mode), the palette's
# Export as PNG, the sidebar's New Markdown Note and New Folder on it, Rename,
# Duplicate and Move to Trash of its note, and a drag of another note onto it; onto a
# full disk "full" (a small tmpfs, as root), Export as PDF, New Markdown Note and
# Duplicate. Each says what happened there, never the system's sentence.
# Screenshots are left in $TOVRA_SCREENSHOTS (default: beside the temporary files).
# Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
window_test "$@"
command -v xclip >/dev/null || exit 77
notes="$home/Notes"
mkdir -p "$notes/sub" "$notes/full"
printf '# Pic\n' > "$notes/sub/Pic.md"
printf '# Drag\n' > "$notes/Drag.md"
map Start > "$notes/sub/Start.tovra"
cat > "$home/config/Tovra/config.toml" <<TOML
onboarded = true
last_version = "1.2.2"
reminders_off = true
sort = "name"

[[notebooks]]
name = "Notes"
path = "$notes"
TOML

# The full disk, when this machine lets the test mount one.
full=false
if [[ $(id -u) == 0 ]] && mount -t tmpfs -o size=64k tmpfs "$notes/full" 2>/dev/null; then
  full=true
  at_exit 'umount -l "$notes/full"'
  printf '# Pic\n' > "$notes/full/Pic.md"
  head -c 65536 /dev/zero > "$notes/full/filler" 2>/dev/null || true
else
  printf '# Pic\n' > "$notes/full/Pic.md"
fi

# The read-only folder.
if [[ $(id -u) == 0 ]]; then
  chattr +i "$notes/sub"
  at_exit 'chattr -i "$notes/sub"'
else
  chmod 555 "$notes/sub"
  at_exit 'chmod 755 "$notes/sub"'
fi

start_openbox
"$tovra" "$notes/sub/Start.tovra" & pid=$!
win="$(window_named Start)"
sleep 2
shot tree

# Rows of the tree in the window, 24.9 apart below Recent (the four files): 1 full,
# 2 its Pic, 3 sub, 4 its Pic, 5 its Start, 6 Drag.
row_y() { awk -v n="$1" 'BEGIN { printf "%d", 262 + 24.9 * (n - 1) }'; }
X=100
# A row's menu opens at the pointer: a folder's "New Markdown Note" 43 below it and
# "New Folder" 97; a file's "Rename" 115, "Duplicate" 142 and "Move to Trash" 240.
NEW_NOTE_DY=43
NEW_FOLDER_DY=97
RENAME_DY=115
DUPLICATE_DY=142
TRASH_DY=240

click_at() { xdotool mousemove --window "$win" "$1" "$2"; sleep 0.3; xdotool click "${3:-1}"; }

# Opens row $1's menu and chooses the entry $2 below the pointer.
choose() {
  focus "$win"
  click_at $X "$(row_y "$1")" 3
  sleep 0.5
  click_at $((X + 60)) $(( $(row_y "$1") + $2 ))
  sleep 0.5
}

# Fails unless the message box titled $1 says $2 (after the file's name), then closes it.
says() {
  local text
  text="$(dialog_text "$1")"
  shot "$3"
  grep -qF -- "$2" <<<"$text" || fail "\"$1\" says
$text
and not \"$2\""
  grep -qF "os error" <<<"$text" && fail "\"$1\" says the system's sentence: $text"
  xdotool key Return
  gone "$1"
}

# Exports the open map from the palette into the file $2 with the command $1.
export_to() {
  focus "$win"
  xdotool key ctrl+p
  sleep 0.5
  xdotool type --delay 40 "$1"
  xdotool key Return
  local dialog
  dialog="$(window_named "$1")"
  focus "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 20 "$2"
  xdotool key Return
}

readonly_said="its folder “sub” is read-only"
export_to "Export as PNG" "$notes/sub/Start.png"
says "Could not export the mind map" "Start.png (in $notes/sub)
$readonly_said" export-read-only
choose 3 $NEW_NOTE_DY
says "Could not create the note" "sub (in $notes)
is read-only" new-note-read-only
choose 3 $NEW_FOLDER_DY
says "Could not create the folder" "sub (in $notes)
is read-only" new-folder-read-only
choose 4 $RENAME_DY
xdotool key End
xdotool type --delay 80 Z
xdotool key Return
says "Could not rename the file" "Pic.md (in $notes/sub)
$readonly_said" rename-read-only
choose 4 $DUPLICATE_DY
says "Could not duplicate the file" "Pic.md (in $notes/sub)
$readonly_said" duplicate-read-only
choose 4 $TRASH_DY
says "Could not move the file to the Trash" "Pic.md (in $notes/sub)
$readonly_said" trash-read-only

# Drag into the read-only folder, over the rows between as a hand would.
xdotool mousemove --window "$win" $X "$(row_y 6)"
sleep 0.2
xdotool mousedown 1
sleep 0.2
xdotool mousemove --window "$win" $X $(( ($(row_y 6) + $(row_y 3)) / 2 ))
sleep 0.2
xdotool mousemove --window "$win" $X "$(row_y 3)"
sleep 0.3
xdotool mouseup 1
says "Could not move the file" "Drag.md (in $notes)
the folder “sub” it would move into is read-only" drag-read-only
[[ "$(ls "$notes/sub" | sort | tr '\n' ' ')" == "Pic.md Start.tovra " ]] || fail "the read-only folder changed: $(ls "$notes/sub")"

if $full; then
  export_to "Export as PDF" "$notes/full/Start.pdf"
  says "Could not export the mind map" "Start.pdf (in $notes/full)
the disk is full" export-full
  choose 1 $NEW_NOTE_DY
  says "Could not create the note" "full (in $notes)
the disk is full" new-note-full
  choose 2 $DUPLICATE_DY
  says "Could not duplicate the file" "Pic.md (in $notes/full)
the disk is full" duplicate-full
  [[ "$(ls "$notes/full" | sort | tr '\n' ' ')" == "Pic.md filler " ]] || fail "the full disk holds $(ls -a "$notes/full")"
else
  echo "not tried here: a full disk"
fi
echo "file faults window test: ok, screenshots in $shots"
