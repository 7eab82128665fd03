// The document's side of its menus' results, views, folds and focus.
#include "note/doc/editable.hpp"
#include "note/edit/blocks.hpp"
#include "unicode/chars.hpp"

#include <algorithm>

namespace note::doc {

DocTask Doc::write_back(DocView& view, DocSelection range, std::string_view text)
{
    // The range becomes the selection first, because the style is then read from the view and the
    // typing replaces what is selected.
    view.selection = clamp(model, range);
    SpanStyle const style = current_style(view);
    view.extra_selections.clear();
    auto before = begin_edit(view);
    type_over_selection(view, text, style);
    finish_edit(std::move(before), Coalesce::No);
    return focus(view);
}

DocTask Doc::insert_token(DocView& view, DocSelection range, std::string_view token, SpanStyle const& style, bool typed_space)
{
    view.selection = clamp(model, range);
    view.extra_selections.clear();
    auto before = begin_edit(view);
    DocPos const after = type_over_selection(view, token, style);
    std::string_view const text = model.blocks[after.block]->text;
    // Both answers are taken before the space is typed, since that edit may move the text this
    // view points into. At the block's end a space is added only if one was typed; before "abc" it
    // is added, before " abc" it is not. It gets the default style, so the token's own does not
    // run on into it.
    bool const at_end = after.offset >= text.size();
    bool const space_follows = !at_end && unicode::chars::is_white_space(unicode::chars::decode(text, after.offset).ch);
    if ((at_end && typed_space) || (!at_end && !space_follows))
        type_over_selection(view, " ", SpanStyle {});
    finish_edit(std::move(before), Coalesce::No);
    return focus(view);
}

DocTask Doc::apply_tag_menu(DocView& view)
{
    if (!view.tag_menu)
        return {};
    // Moved out before the reset destroys it; the menu is already closed when the edit runs.
    TagMenu const menu = std::move(*view.tag_menu);
    view.tag_menu.reset();
    return write_back(view, menu.range, "#" + menu.query);
}

DocTask Doc::apply_due_menu(DocView& view)
{
    if (!view.due_menu)
        return {};
    DueMenu const menu = std::move(*view.due_menu);
    view.due_menu.reset();
    return write_back(view, menu.range, "@" + menu.menu.query);
}

void sort_todo_runs(DocModel const& model, std::size_t a, std::size_t n, bool reverse, std::vector<std::size_t>& order)
{
    auto const& blocks = model.blocks;
    std::size_t i = a;
    while (i < n) {
        if (!blocks[i]->kind.is(BlockKind::Tag::Todo)) {
            order.push_back(i++);
            continue;
        }
        std::uint8_t const depth = blocks[i]->depth;
        struct Item {
            std::size_t start;
            std::size_t end;
        };
        std::vector<Item> open;
        std::vector<Item> checked;
        while (i < n && blocks[i]->kind.is(BlockKind::Tag::Todo) && blocks[i]->depth == depth) {
            std::size_t e = i + 1;
            while (e < n && blocks[e]->depth > depth)
                ++e;
            (blocks[i]->kind.checked ? checked : open).push_back({ i, e });
            i = e;
        }
        auto const& first = reverse ? checked : open;
        auto const& second = reverse ? open : checked;
        for (auto const* group : { &first, &second }) {
            for (auto const& item : *group) {
                order.push_back(item.start);
                // Children are sorted only within their own item, over a range that lacks at least
                // the item itself, so the recursion ends.
                sort_todo_runs(model, item.start + 1, item.end, reverse, order);
            }
        }
    }
}

DocTask Doc::set_view(DocView& view, NoteView shown)
{
    // Source mode is left before the switch, so the page and board cases work on the blocks. The
    // toggles' own tasks are dropped because the focus task below is the one returned.
    if (mode.is_source() && shown != NoteView::Source)
        (void)toggle_source(view);
    switch (shown) {
    case NoteView::Page:
        if (is_board_note())
            (void)set_board_view(view, false);
        break;
    case NoteView::Board:
        if (!is_board_note())
            set_front_matter_key(*this, view, "view", "board");
        break;
    case NoteView::Source:
        if (!mode.is_source())
            (void)toggle_source(view);
        break;
    }
    // Whichever view the switch shows, even the one shown already, takes the keys the
    // press on the switch took from it, as after any toolbar button.
    refresh(view);
    return focus(view);
}

void Doc::perform_source_action(DocView& view, kit::core::editor::Action const& action, Instant now)
{
    using Kind = kit::core::editor::Kind;
    if (!mode.is_source())
        return;
    if (action.is_edit()) {
        bool const coalesces = action.kind == Kind::Insert || action.kind == Kind::Backspace || action.kind == Kind::Delete;
        // The editor's text is the content here: every edit counts as a change,
        // without comparing blocks.
        if (coalesces && joins_edit_group(now)) {
            // Only the last instant moves; the start stays, which bounds the group's whole span.
            // Insertions at 0 s, 0.6 s and 1.2 s share one undo entry, and one at 2.2 s opens
            // another, as a pause must be under a second.
            edit_group->last = now;
        } else {
            // Taken before the action runs, so that the entry holds the text without this edit.
            push_undo(snapshot(view.selection));
            if (coalesces)
                edit_group = EditGroup { now, now };
            else
                end_edit_group();
        }
        mode.source->perform(action);
        content_changed();
        return;
    }
    // An action that edits nothing, such as a caret move, closes the group, so typing after it
    // gets its own undo entry.
    end_edit_group();
    mode.source->perform(action);
}

void Doc::perform_source_action(DocView& view, kit::core::editor::Action const& action)
{
    perform_source_action(view, action, std::chrono::steady_clock::now());
}

DocTask Doc::source_caret_in_view(DocView const& view) const
{
    if (!mode.is_source())
        return {};
    // Lines below the caret's that stay in view too, so that the format toolbar over
    // the pane's bottom never covers it.
    constexpr float LINES_BELOW = 3;
    float const lines = static_cast<float>(std::max<std::size_t>(1, mode.source->line_count()));
    float const line = static_cast<float>(mode.source->cursor().line);
    return kit::core::scroll_into_view(view.source_id, { line / lines, (line + 1 + LINES_BELOW) / lines });
}

void Doc::move_caret_out_of_fold(DocView& view)
{
    auto const hidden = edit::folded_mask(model.blocks, view.folded);
    std::size_t const block = clamp(model, view.selection.caret).block;
    if (block >= hidden.size() || !hidden[block])
        return;
    // Walks up to the nearest block that shows and puts the caret at the end of its text: with
    // blocks 2 and 3 hidden, a caret in 3 lands in 1. Block 0 stops the walk in any case.
    std::size_t visible = block;
    while (visible > 0 && hidden[visible])
        --visible;
    set_selection(view, DocSelection::at({ visible, model.blocks[visible]->text.size() }));
}

}
