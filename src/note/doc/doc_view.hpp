#pragma once

#include "kit/core/id.hpp"
#include "note/doc.hpp"
#include "note/doc/menus.hpp"
#include "note/doc/position.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace note::doc {

// How one pane shows its note: the carets and selections, the find bar, the open
// menus and prompts, the folds, the typing style and the ids of the widgets the
// pane draws the note with. The note's content, history and file state are apart
// from it, so that what one pane shows is kept apart from what the note holds.
struct DocView {
    DocSelection selection;
    std::vector<DocSelection> extra_selections;
    FindState find;
    std::optional<LinkPrompt> link_prompt;
    std::optional<SlashMenu> slash_menu;
    std::optional<LinkPicker> link_picker;
    std::optional<DueMenu> due_menu;
    std::optional<TagMenu> tag_menu;
    std::optional<SpanStyle> pending_style;
    std::set<std::uint64_t> folded;
    // Where the board was scrolled and how large its pane was, while the source shows
    // in its place: the board comes back as it was left.
    std::pair<std::pair<float, float>, std::pair<float, float>> board_view_kept {};
    bool style_menu_open { false };
    bool page_focused { false };
    kit::core::Id page_id = kit::core::Id::unique();
    kit::core::Id scroller_id = kit::core::Id::unique();
    kit::core::Id source_id = kit::core::Id::unique();
    kit::core::Id link_prompt_id = kit::core::Id::unique();
    kit::core::Id slash_menu_id = kit::core::Id::unique();
    kit::core::Id link_picker_id = kit::core::Id::unique();
    kit::core::Id due_menu_id = kit::core::Id::unique();
    kit::core::Id tag_menu_id = kit::core::Id::unique();
    kit::core::Id card_editor_id = kit::core::Id::unique();
    kit::core::Id find_input_id = kit::core::Id::unique();
    // What the page reports the current find match as, to scroll it into view.
    kit::core::Id find_target_id = kit::core::Id::unique();
};

// Closes every popup over the page (the menus, the link prompt, the text-style menu)
// and takes the keys from the page: whatever opens next, a menu, the find bar or a
// board, has them, and nothing stays open unseen.
void close_popups(DocView& view);

}
