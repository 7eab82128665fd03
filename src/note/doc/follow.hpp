#pragma once

#include "note/doc/editable.hpp"

#include <span>

// A note shown in several panes is one `Doc` with one `DocView` per pane. A change
// made through one view (an edit, undo, redo, a reload or replacement of the text, a
// switch to the source or the board) moves text under every other view; each of them
// passes through `follow_change` after it, so that it stays where its text went and
// never holds a place the note no longer has.
namespace note::doc {

// `before` is the note's blocks as they stood before the change: a copy of
// `doc.model.blocks` taken just before it (cheap, the blocks are shared; holding it
// also keeps the changed blocks' old text). `doc` is the note after the change; only
// `view` changes. After it, in `view`:
// - the main and extra selections lie where their text went: a block that keeps its
//   id keeps its places, moved past text put in or taken out before them, and into
//   the block its text went to on a split; a place in a removed block goes to where
//   that block's text went (a merge) or to the nearest place that stays; with no
//   block left of those before (a fresh parse), the places are clamped. Every place
//   lies in the note. Extra selections on a board go, as the board shows none.
// - folds of headings that are gone are dropped, and a section that now holds the
//   caret is unfolded;
// - the slash menu, the link prompt, the link picker and the tag and due menus close
//   when the text they act on changed or went, and whenever the page is not shown
//   (source, board); otherwise their ranges move with their text;
// - an open find's matches are found again;
// - the typing style is dropped.
// True when it closed a menu, prompt or picker, which may have held the keys: if the
// view's pane has them, the caller gives them back to its page (`Doc::focus`).
bool follow_change(Doc const& doc, std::span<SharedBlock const> before, DocView& view);

// A text parsed anew to take the place of the note's (a file read again, a save merged
// with a change found on disk) gives every block a new id, which would lose whatever
// follows a block by its id: the open card of a board, its selection, the places of
// the panes. `after`, the fresh parse, takes the ids of `before` for the blocks that
// read the same, in order (their revisions too, so nothing is measured or refreshed
// again), and, where a run of blocks changed between two that stayed as many blocks as
// it was, each changed block takes the id of the one in its place.
void keep_block_ids(std::span<SharedBlock const> before, DocModel& after);

}
