#!/usr/bin/env bash
# Roads where work was lost or left out of reach, walked under Xvfb and openbox as a new
# user meets them, with the files, unsaved.json and the processes read after each step.
# One function a walk:
# - one instance holds the profile whatever keeps its socket from being made: with a
#   runtime folder whose path is too long for a socket a second start hands its note
#   over and ends, and the words typed there are kept; with no place for a socket at
#   all a second start says it cannot reach the running one and ends;
# - after Exit's Save renames a map, unsaved.json's windows name its new file and the
#   next start opens it there;
# - closing the only pane's edited map (Ctrl+W, the palette's Close; Don't Save by
#   keys, Save by Enter) leaves the window on its start page;
# - text typed and pasted after an Escape that had nothing to close lands at the caret;
# - a note or a map dragged from another program onto a note or a map opens there, and
#   a file that cannot be opened is refused with a word;
# - an outside change to an open board keeps its card panel open on its card, with
#   every key typed into it;
# - Escape from the "[[" picker in a note just made keeps the name typed, which the
#   brackets typed next close into a link;
# - a note whose file or folder is deleted from a shell leaves the start page when it
#   was saved, and stays with its typing when not, which Ctrl+S writes back where its
#   folder is still there; a file deleted and written again at once closes nothing.
# The third argument is the program that drags a file (tests/app/drag_file.cpp).
# Screenshots are left in $TOVRA_SCREENSHOTS (default: beside the temporary files).
# Exit 77 skips when the tools are missing.
set -euo pipefail
. "$(dirname "$0")/../support/window_harness.sh"
command -v openbox >/dev/null || exit 77
command -v xclip >/dev/null || exit 77
window_test "$@"
drag_file="$3"
start_openbox
store="$home/data/Tovra/unsaved.json"
notes="$home/notes"
notebook_settings "$notes"
on_failure 'ls "$notes"; tail -n +1 "$notes"/*.md'
cd "$notes"

click() { xdotool mousemove --window "$win" "$1" "$2" click "${3:-1}"; sleep 0.5; }
# Runs the palette's command titled $1 in the focused window.
palette() {
  xdotool key ctrl+p
  sleep 0.5
  xdotool type --delay 40 "$1"
  sleep 0.3
  xdotool key Return
}
# Answers the save question with the keys $2, once its screenshot $1 is taken.
answer() {
  local question
  question="$(window_named "Unsaved changes")"
  shot "$1"
  focus "$question"
  xdotool key $2
  gone "Unsaved changes"
}
# No window titled $1 comes up within a second.
never_shows() {
  sleep 1
  [[ -z "$(xdotool search --name "^$1\$" 2>/dev/null || true)" ]] || fail "a window \"$1\" came up"
}

typed() { xdotool type --delay 40 -- "$1"; }
# The program started on the file $1 (none: on the start page), its window $win.
start_on() {
  "$tovra" ${1:+"$notes/$1"} & pid=$!
  win="$(window_named "${2:-Tovra}")"
  focus "$win"
  sleep 1
}
stop() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}

# In a note, "Raw", Escape with no menu open, then "]] and more", Return and a paste:
# every key lands at the caret, typed and pasted alike.
typing_after_escape() {
  printf '# Plain\n\nFirst line\n' >"$notes/Plain.md"
  file="$notes/Plain.md"
  start_on Plain.md Plain
  printf 'Pasted' | xclip -selection clipboard -i
  xdotool key ctrl+End
  typed "Raw"
  xdotool key Escape
  sleep 0.3
  typed "]] and more"
  xdotool key Return ctrl+v
  sleep 0.3
  shot typed-after-escape
  xdotool key ctrl+s
  file_becomes "$(printf '# Plain\n\nFirst lineRaw\\]\\] and more\n\nPasted')"
  stop
}

# New Markdown Note from the palette, a title typed and saved, then "go [[Brand New" and
# Escape: the picker closes with the name kept, and "]] done" makes the link, as in an
# older note.
escape_from_a_new_notes_picker() {
  start_on "" Tovra
  xdotool key ctrl+p
  sleep 0.5
  typed "New Markdown Note"
  xdotool key Return
  titled "$win" Untitled
  typed "Made today"
  xdotool key ctrl+s
  sleep 1
  xdotool key ctrl+End Return
  typed "go [[Brand New"
  sleep 0.5
  shot new-note-picker
  xdotool key Escape
  sleep 0.3
  typed "]] done"
  shot new-note-after-escape
  xdotool key ctrl+s
  file="$notes/Untitled.md"
  file_becomes "$(printf '# Untitled\n\nMade today\n\ngo [[Brand New]] done')"
  stop
}

# A board of 5,000 cards, a card's panel open with the caret at the end of its details:
# a line of another card changed from a shell shows, the panel stays, and "G" typed
# then is in the file; with "X" typed and unsaved, the change merges at Ctrl+S and "BC"
# typed just after it lands too.
board_changed_outside() {
  file="$notes/Board.md"
  {
    printf -- '---\nview: board\n---\n\n## To do\n\n- card one\n- card two\n  - Details of two\n'
    for n in $(seq 3 5000); do printf -- '- card %d\n' "$n"; done
  } >"$file"
  start_on Board.md Board
  sleep 2
  xdotool key Down Down Return
  sleep 1
  # The panel's details field.
  xdotool mousemove --window "$win" 700 262 click 1
  xdotool key ctrl+End
  shot board-panel
  sed -i 's/^- card 3000$/- card 3000 changed/' "$file"
  sleep 1.5
  typed "G"
  shot board-after-change
  xdotool key ctrl+s
  holds "$file" "- card 3000 changed"
  holds "$file" "  - Details of twoG"
  typed "X"
  sed -i 's/^- card 4000$/- card 4000 changed/' "$file"
  sleep 1.5
  xdotool key ctrl+s
  sleep 0.1
  typed "BC"
  sleep 1
  xdotool key ctrl+s
  sleep 1
  shot board-after-merge
  holds "$file" "  - Details of twoGXBC"
  holds "$file" "- card 4000 changed"
  stop
}

case_1_one_instance() {
  local long="$home/run/" data_long="$home/" first second lone
  while ((${#long} < 145)); do long+="r"; done
  mkdir -p "$long"
  chmod 700 "$long"
  printf '# Lone\n\nLone text\n' >"$notes/Lone.md"
  # The runtime folder's path is too long for a socket: the second start hands its note
  # to the first through the data folder's socket and ends.
  XDG_RUNTIME_DIR="$long" "$tovra" & first=$!
  pids+=("$first")
  win="$(window_named Tovra)"
  sleep 1
  XDG_RUNTIME_DIR="$long" "$tovra" "$notes/Lone.md" & second=$!
  ends_with "$second" 0
  lone="$(window_named Lone)"
  kill -0 "$first" 2>/dev/null || fail "the running instance ended"
  # What is typed there is the one instance's work, kept when the note is closed and
  # still there after the instance ends and starts again.
  focus "$lone"
  sleep 0.5
  xdotool key ctrl+End
  xdotool type --delay 20 " TWO-INSTANCE"
  xdotool key ctrl+w
  titled "$lone" Tovra
  shot one-instance-kept
  eventually '[[ -f $store ]] && grep -qF TWO-INSTANCE "$store"' "the typed words are not kept: $(cat "$store" 2>/dev/null)"
  palette Exit
  ends_with "$first" 0
  holds "$store" TWO-INSTANCE
  XDG_RUNTIME_DIR="$long" "$tovra" & first=$!
  pids+=("$first")
  win="$(window_named Tovra)"
  sleep 2
  holds "$store" TWO-INSTANCE
  focus "$win"
  palette Exit
  ends_with "$first" 0

  # No place holds a socket (the data folder's path is too long as well): the second
  # start cannot reach the running one, says so and ends; it opens nothing.
  while ((${#data_long} < 110)); do data_long+="d"; done
  mkdir -p "$data_long"
  XDG_DATA_HOME="$data_long" XDG_RUNTIME_DIR="$long" "$tovra" & first=$!
  pids+=("$first")
  win="$(window_named Tovra)"
  sleep 1
  XDG_DATA_HOME="$data_long" XDG_RUNTIME_DIR="$long" "$tovra" "$notes/Lone.md" 2>"$home/unreachable" & second=$!
  ends_with "$second" 1
  grep -q "already running with this profile and cannot be reached" "$home/unreachable" || fail "the unreachable start said: $(cat "$home/unreachable")"
  never_shows Lone
  kill -0 "$first" 2>/dev/null || fail "the running instance ended"
  shot one-instance-unreachable
  focus "$win"
  palette Exit
  ends_with "$first" 0
  # The walks after this one start with no work kept.
  rm -f "$store"
}

case_2_renamed_map_follows() {
  local run second
  map Start >"$notes/Start.tovra"
  printf '# Other\n\nOther text\n' >"$notes/Other.md"
  # Other work stays unsaved, so unsaved.json names the windows at the end.
  "$tovra" "$notes/Other.md" & run=$!
  pids+=("$run")
  win="$(window_named Other)"
  focus "$win"
  sleep 1
  xdotool key ctrl+End
  xdotool type --delay 20 " kept"
  xdotool key ctrl+w
  titled "$win" Tovra
  "$tovra" "$notes/Start.tovra" & second=$!
  ends_with "$second" 0
  titled "$win" Start
  focus "$win"
  sleep 0.5
  # The main topic renamed, not saved: the map's file is to follow its name.
  xdotool key F2
  sleep 0.3
  xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace
  xdotool type --delay 40 "Second"
  xdotool key Return
  sleep 0.5
  palette Exit
  # "Save" is the question's first button.
  answer rename-exit-asked Return
  ends_with "$run" 0
  [[ -f $notes/Second.tovra && ! -e $notes/Start.tovra ]] || fail "the save did not rename the map: $(ls "$notes")"
  grep -qF "Second.tovra" "$store" || fail "unsaved.json names no window of the renamed map: $(cat "$store")"
  ! grep -qF "Start.tovra" "$store" || fail "unsaved.json still names the old path: $(cat "$store")"
  "$tovra" & run=$!
  pids+=("$run")
  win="$(window_named Second)"
  never_shows "Could not open the mind map"
  shot rename-reopened
  focus "$win"
  palette Exit
  ends_with "$run" 0
  rm -f "$store"
}

case_3_last_document() {
  local run row road how keys after second
  map Plan >"$notes/Plan.tovra"
  cp "$notes/Plan.tovra" "$home/plan.orig"
  "$tovra" "$notes/Plan.tovra" & run=$!
  pids+=("$run")
  win="$(window_named Plan)"
  local rows=(
    "Ctrl+W, Don't Save by keys|ctrl+w|Tab space|unchanged"
    "the palette's Close, Don't Save by keys|palette|Tab space|unchanged"
    "Ctrl+W, Save by Enter|ctrl+w|Return|saved"
  )
  for row in "${rows[@]}"; do
    row_fields "$row" road how keys after
    titled "$win" Plan
    focus "$win"
    click 800 600
    xdotool key Tab
    sleep 0.3
    xdotool type --delay 20 "Idea"
    xdotool key Return
    sleep 0.3
    if [[ $how == palette ]]; then palette Close; else xdotool key ctrl+w; fi
    answer "last-document-${road//[^A-Za-z]/-}" "$keys"
    # The window stays, on its start page, and the program goes on.
    titled "$win" Tovra
    kill -0 "$run" 2>/dev/null || fail "road \"$road\": the program ended"
    shot "last-document-left-${road//[^A-Za-z]/-}"
    if [[ $after == saved ]]; then
      holds "$notes/Plan.tovra" Idea
    else
      cmp -s "$notes/Plan.tovra" "$home/plan.orig" || fail "road \"$road\": Don't Save changed the map: $(cat "$notes/Plan.tovra")"
    fi
    cp "$home/plan.orig" "$notes/Plan.tovra"
    "$tovra" "$notes/Plan.tovra" & second=$!
    ends_with "$second" 0
  done
  # Closing the start page itself closes the window, and with it the program.
  titled "$win" Plan
  focus "$win"
  xdotool key ctrl+w
  titled "$win" Tovra
  xdotool key ctrl+w
  ends_with "$run" 0
}

# Drags the file $1 from another program onto the pane of the window $win; fails unless
# the other program was told the file was taken.
drag_onto_pane() {
  local source source_pid
  "$drag_file" "$1" >"$home/dragged" 2>&1 & source_pid=$!
  pids+=("$source_pid")
  source="$(window_named "Drag source")"
  xdotool windowmove "$source" 0 0
  sleep 0.5
  xdotool mousemove --window "$source" 40 40 mousedown 1
  sleep 0.3
  for step in 1 2 3 4 5; do
    xdotool mousemove --window "$win" $((150 * step)) $((90 * step))
    sleep 0.1
  done
  xdotool mousemove --window "$win" 780 460
  sleep 0.5
  xdotool mouseup 1
  ends_with "$source_pid" 0
  [[ "$(cat "$home/dragged")" == taken ]] || fail "the drop of $(basename "$1") was not taken: $(cat "$home/dragged")"
}

case_6_drops() {
  local run row road file shows
  printf '# Here\n\nHere text\n' >"$notes/Here.md"
  mkdir -p "$home/outside"
  printf '# Outside\n\nOutside text\n' >"$home/outside/Outside.md"
  map Other >"$home/outside/Other.tovra"
  printf 'plain text\n' >"$home/outside/readme.txt"
  "$tovra" "$notes/Here.md" & run=$!
  pids+=("$run")
  win="$(window_named Here)"
  # Each row's pane is what the row before left.
  local rows=(
    "a note onto a note|Outside.md|Outside"
    "a map onto a note|Other.tovra|Other"
    "a note onto a map|Outside.md|Outside"
    "a text file onto a note|readme.txt|refused"
    "a map onto a note again|Other.tovra|Other"
    "a text file onto a map|readme.txt|refused"
  )
  for row in "${rows[@]}"; do
    row_fields "$row" road file shows
    local before
    before="$(xdotool getwindowname "$win")"
    drag_onto_pane "$home/outside/$file"
    if [[ $shows == refused ]]; then
      local refusal
      refusal="$(window_named "Could not open the dropped file")"
      shot "drop-${road// /-}"
      focus "$refusal"
      xdotool key Return
      gone "Could not open the dropped file"
      titled "$win" "$before"
    else
      titled "$win" "$shows"
      shot "drop-${road// /-}"
    fi
  done
  kill "$run"
  wait "$run" 2>/dev/null || true
}

# A note in a folder of the notebook, its file or folder taken away from a shell (or
# deleted and written again at once, as some programs save): the window ends as the
# row says, and a note with words typed and unsaved keeps them, for Ctrl+S to write
# back where its folder is still there.
document_gone_outside() {
  local rows=(
    "file deleted, saved|rm||Tovra"
    "file deleted, unsaved|rm| kept|Gone"
    "folder deleted, unsaved|rmdir| kept|Gone"
    "file moved out of the notebook, saved|mv||Tovra"
    "file written again, saved|rewrite||Gone"
  )
  local row road how words shows
  for row in "${rows[@]}"; do
    row_fields "$row" road how words shows
    mkdir -p "$notes/Away"
    printf '# Gone\n\nFirst line\n' >"$notes/Away/Gone.md"
    file="$notes/Away/Gone.md"
    start_on Away/Gone.md Gone
    if [[ -n $words ]]; then
      xdotool key ctrl+End
      typed "$words"
      sleep 0.5
    fi
    case $how in
      rm) rm "$file" ;;
      rmdir) rm -r "$notes/Away" ;;
      mv) mv "$file" "$home/outside-Gone.md" ;;
      rewrite) bytes="$(cat "$file")"; rm "$file"; printf '%s\n' "$bytes" >"$file" ;;
    esac
    sleep 1.5
    titled "$win" "$shows"
    shot "gone-${road//[ ,]/-}"
    if [[ -n $words && $how != rmdir ]]; then
      xdotool key ctrl+s
      file_becomes "$(printf '# Gone\n\nFirst line%s' "$words")"
      # Saved, the work is no longer kept: the next row starts from the file alone.
      for _ in $(seq 50); do grep -qs "Gone.md" "$store" || break; sleep 0.1; done
      ! grep -qs "Gone.md" "$store" || fail "$road: the saved note is still kept in unsaved.json"
    fi
    [[ $how != rewrite ]] || [[ -f $file ]] || fail "$road: the file is gone"
    stop
    # The work left unsaved is kept; the next row starts from the file alone.
    rm -rf "$notes/Away" "$home/outside-Gone.md" "$store"
  done
}

case_1_one_instance
case_2_renamed_map_follows
case_3_last_document
typing_after_escape
case_6_drops
escape_from_a_new_notes_picker
board_changed_outside
document_gone_outside
echo "nothing lost roads window test: ok, screenshots in $shots"
