#!/usr/bin/env bash
# Bytes of a note that are not text, in a real X window under Xvfb with a window
# manager: a NUL between two words widens its line beside the same words without it,
# and a paragraph of four NULs alone shows as a line of its own; text typed beside
# them with xdotool is saved with every byte the file held, compared byte for byte.
# Screenshots are left in $TOVRA_SCREENSHOTS. Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null || exit 77
window_test "$@"
start_openbox

file="$home/notes/Bytes.md"
printf 'Line one\0hidden\n\nLine onehidden\n\n\0\0\0\0\n' >"$file"
printf 'onboarded = true\nlast_version = "1.2.2"\nsidebar_hidden = true\n\n[[notebooks]]\nname = "Notes"\npath = "%s"\n' "$home/notes" >"$home/config/Tovra/config.toml"

"$tovra" "$file" & pids+=($!)
note="$(window_named Bytes)"
focus "$note"
sleep 1
shot opened

# The page's lines, top to bottom: top bottom left right and the ink of their halves.
eval "$(xdotool getwindowgeometry --shell "$note")"
mapfile -t lines < <(python3 "$window_support_dir/ink_lines.py" "$shots/opened.png" $((X + 20)) $((Y + 70)) $((X + WIDTH - 20)) $((Y + HEIGHT - 100)))
((${#lines[@]} == 3)) || fail "the page shows ${#lines[@]} lines, not 3 (the four NULs one of them): ${lines[*]}"
width() { echo "${lines[$1]}" | awk '{ print $4 - $3 }'; }
(($(width 0) > $(width 1) + 4)) || fail "the line with a NUL is $(width 0) wide, the same words without it $(width 1): no mark"

xdotool key ctrl+Home End
xdotool type --delay 40 " ok"
xdotool key ctrl+End Home
xdotool type --delay 40 "typed"
sleep 0.3
shot typed
xdotool key ctrl+s
printf 'Line one\0hidden ok\n\nLine onehidden\n\ntyped\0\0\0\0\n' >"$home/expected"
on_failure 'echo "the note'"'"'s file holds:"; od -c "$file"'
eventually 'cmp -s "$home/expected" "$file"' "the saved note is not the bytes it held with what was typed"
kill "${pids[0]}"
echo "note bytes window test: ok, screenshots in $shots"
