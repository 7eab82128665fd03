#!/usr/bin/env bash
# A new user under Xvfb, driven with xdotool: from an empty configuration, "Create
# Notebook" and its folder dialog answered; the Getting Started note and the example
# map are then in the folder and in the window's sidebar, and the note opens from
# there. The sidebar's edge is dragged wider; an outline opened with Ctrl+O, and one
# handed over by a second start, become maps of the notebook. Screenshots are left in
# $TOVRA_SCREENSHOTS (default: a folder beside the test's temporary files).
# Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
window_test "$@"
mkdir -p "$home/Documents/My Notes"
notebook="$home/Documents/My Notes"

wait_for_file() {
  for _ in $(seq 100); do [[ -e $1 ]] && return 0; sleep 0.1; done
  fail "no file $1"
}

# The welcome screen's first button asks for the new notebook's folder.
"$tovra" & pids+=($!)
app="${pids[0]}"
welcome="$(window_named Tovra)"
shot welcome
xdotool mousemove --window "$welcome" 640 466 click 1
chooser="$(window_named "Create Notebook")"
shot create-dialog
xdotool windowactivate --sync "$chooser" 2>/dev/null || xdotool windowfocus --sync "$chooser"
sleep 0.3
# The dialog's name field has the keyboard: the folder's whole path, then Enter.
xdotool key ctrl+a
xdotool type --delay 20 "$notebook"
xdotool key Return
wait_for_file "$notebook/Getting Started.md"
wait_for_file "$notebook/Welcome to Tovra.tovra"
grep -q '^# Getting Started' "$notebook/Getting Started.md" || fail "the tour has no title: $(head -3 "$notebook/Getting Started.md")"
grep -q '"Welcome to Tovra"' "$notebook/Welcome to Tovra.tovra" || fail "the example map lacks its main topic"
for _ in $(seq 50); do grep -qF "$notebook" "$home/config/Tovra/config.toml" 2>/dev/null && break; sleep 0.1; done
grep -qF "$notebook" "$home/config/Tovra/config.toml" || fail "the settings do not list the notebook"
shot notebook
# Both documents are listed in the sidebar's tree; a click on the note opens it.
xdotool mousemove --window "$welcome" 130 425 click 1
window_named "Getting Started" >/dev/null
shot getting-started

# The sidebar's edge, 248 from the window's left, dragged to 320: the width is saved
# when the button goes up.
xdotool mousemove --window "$welcome" 248 400 mousedown 1
sleep 0.2
xdotool mousemove --window "$welcome" 290 400
sleep 0.1
xdotool mousemove --window "$welcome" 320 400 mouseup 1
for _ in $(seq 50); do grep -q '^sidebar_width = 320' "$home/config/Tovra/config.toml" 2>/dev/null && break; sleep 0.1; done
grep -q '^sidebar_width = 320' "$home/config/Tovra/config.toml" || fail "the dragged width was not saved: $(grep sidebar "$home/config/Tovra/config.toml")"
shot sidebar-resized

# Ctrl+O with an outline: the Open dialog's answer is imported as a map of the notebook.
cat > "$home/Packing.opml" <<'OPML'
<?xml version="1.0"?>
<opml version="2.0"><head><title>Packing</title></head>
<body><outline text="Packing"><outline text="Passport"/><outline text="Charger"/></outline></body></opml>
OPML
xdotool windowactivate --sync "$welcome" 2>/dev/null || xdotool windowfocus --sync "$welcome"
xdotool mousemove --window "$welcome" 550 300 click 1
sleep 0.2
xdotool key ctrl+o
opener="$(window_named Open)"
xdotool windowactivate --sync "$opener" 2>/dev/null || xdotool windowfocus --sync "$opener"
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 20 "$home/Packing.opml"
xdotool key Return
wait_for_file "$notebook/Packing.tovra"
grep -q '"Passport"' "$notebook/Packing.tovra" || fail "the opened outline lacks its topics: $(cat "$notebook/Packing.tovra")"
window_named Packing >/dev/null
shot opened-outline

# An outline handed over by a second start becomes a map of the notebook, shown in
# a window of its own, as the pane holds the note.
cat > "$home/Trip.opml" <<'OPML'
<?xml version="1.0"?>
<opml version="2.0"><head><title>Trip</title></head>
<body><outline text="Trip"><outline text="Tickets"/><outline text="Hotel"/></outline></body></opml>
OPML
"$tovra" "$home/Trip.opml" & pids+=($!)
ends_with "${pids[1]}" 0
wait_for_file "$notebook/Trip.tovra"
grep -q '"Tickets"' "$notebook/Trip.tovra" || fail "the imported map lacks its topics: $(cat "$notebook/Trip.tovra")"
trip="$(window_named Trip)"
shot imported
kill "$app" 2>/dev/null || true
echo "files window test: ok, screenshots in $shots"
