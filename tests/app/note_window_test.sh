#!/usr/bin/env bash
# A note of a notebook edited in a real X window under Xvfb, as a user would with
# xdotool: the toolbar's commands menu makes a heading, "[[" links another note picked
# by its name, a picture put on the clipboard by another program is pasted as an
# attachment, and "Insert Image…" copies the picture chosen in its file dialog beside
# the note; Ctrl+S writes it all. Screenshots are left in $TOVRA_SCREENSHOTS.
# Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v xclip >/dev/null || exit 77
window_test "$@"
# The file dialog is given the full path, whatever folder the test was started from.
picture="$(realpath "$3")"

saved_holds() {
  for _ in $(seq 50); do grep -qF -- "$1" "$home/notes/Note.md" && return 0; sleep 0.1; done
  fail "the saved note does not hold \"$1\": $(cat "$home/notes/Note.md")"
}

printf 'Start\n' >"$home/notes/Note.md"
printf '# Other\n' >"$home/notes/Other.md"
printf 'last_version = "1.2.2"\n\n[[notebooks]]\nname = "Notes"\npath = "%s"\n' "$home/notes" >"$home/config/Tovra/config.toml"

"$tovra" "$home/notes/Note.md" & pids+=($!)
note="$(window_named Note)"
sleep 1
shot opened
# The caret to the end of "Start", then a new line.
xdotool mousemove --window "$note" 520 101 click 1
sleep 0.3
xdotool key End Return
# The toolbar's first button opens the commands menu; its field narrows the rows.
xdotool mousemove --window "$note" 645 785 click 1
sleep 0.5
xdotool type --delay 50 "head"
shot commands-menu
xdotool key Return
sleep 0.3
xdotool type --delay 50 "Plans"
xdotool key Return
xdotool type --delay 50 "See [[Oth"
sleep 0.5
shot link-picker
xdotool key Return
sleep 0.3
xdotool key Return
# Another program puts a picture on the clipboard; Ctrl+V with nothing typed attaches it.
xclip -selection clipboard -t image/png -i "$picture" & pids+=($!)
sleep 0.5
xdotool key ctrl+v
sleep 1
shot pasted
# "Insert Image…" from the commands menu; the file dialog is answered with the
# picture's path, which is copied into the attachments folder and linked.
xdotool key Return
xdotool mousemove --window "$note" 645 785 click 1
sleep 0.5
xdotool type --delay 50 "image"
xdotool key Return
dialog="$(window_named "Insert Image")"
shot image-dialog
xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog"
xdotool type --delay 20 "$picture"
xdotool key Return
for _ in $(seq 50); do xdotool search --name "^Insert Image\$" >/dev/null 2>&1 || break; sleep 0.1; done
sleep 1
shot image-inserted
xdotool key ctrl+s
saved_holds "## Plans"
saved_holds "![](attachments/$(basename "$picture"))"
cmp -s "$picture" "$home/notes/attachments/$(basename "$picture")" || fail "the chosen picture was not copied beside the note"
saved_holds "See [[Other]]"
saved_holds "![](attachments/pasted-image-"
ls "$home/notes/attachments"/pasted-image-*.png >/dev/null 2>&1 || fail "no pasted image beside the note"
cmp -s "$picture" "$home/notes/attachments"/pasted-image-*.png || pngcheck -q "$home/notes/attachments"/pasted-image-*.png >/dev/null ||
  fail "the pasted image is no PNG file"
shot saved
echo "note window test: ok, screenshots in $shots"
