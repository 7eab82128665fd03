/*
 * Handles the messages of the menu held in `view.due_menu`. A query reparses the phrase and may
 * move the calendar's month, while the messages that settle on a date or row end in `take`, which
 * closes the menu first and then edits the note. There a due token already in the caret's block is
 * replaced or removed; otherwise a new one is inserted.
 */
#include "note/due_menu.hpp"

#include "unicode/case.hpp"
#include "unicode/chars.hpp"

#include <fmt/format.h>

namespace note::due_menu {

namespace {

using doc::Doc;
using doc::DocView;
using doc::DocPos;
using doc::DocTask;
using dates::DueChoice;
using dates::DueChoiceKind;

std::optional<dates::DateToken> due_token_in(std::string_view text)
{
    // An "@" that starts no due token is stepped over, so the search goes on to the next one and
    // the first due token wins.
    for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
        auto const token = dates::date_token_at(text, at);
        if (token && token->kind == dates::TokenKind::Due)
            return token;
    }
    return std::nullopt;
}

// Where a position of the block lands once [start, end) holds `length` bytes instead.
std::uint64_t moved_offset(std::uint64_t offset, std::uint64_t start, std::uint64_t end, std::uint64_t length)
{
    // With [4, 10) replaced by 3 bytes, offset 4 stays, 12 becomes 12 - 6 + 3 = 9, and 7, inside
    // the range, lands after the new text at 4 + 3 = 7.
    if (offset <= start)
        return offset;
    if (offset >= end)
        return offset - (end - start) + length;
    return start + length;
}

DocTask replace_token(Doc& doc, DocView& view, dates::DateToken token, std::optional<dates::Date> date)
{
    std::uint64_t const block = view.selection.caret.block;
    std::string_view const text = doc.model.blocks[block]->text;
    std::uint64_t start = token.start;
    std::string replacement;
    // Without a date the replacement stays empty and the token is deleted: "a @due(2025-03-07) b"
    // becomes "a b". `text` views the block's own bytes, so it is read only before the edit.
    if (date)
        replacement = due_token(*date);
    else if (start > 0 && (text[start - 1] == ' ' || text[start - 1] == '\t'))
        start -= 1; // with the one blank before it
    auto before = doc.begin_edit(view);
    doc.model.delete_range({ block, start }, { block, token.end });
    if (!replacement.empty())
        doc.model.insert_text(block, start, replacement, doc::SpanStyle {});
    // The selection still holds offsets from before the edit, so ends in this block are shifted
    // and others kept.
    auto move = [&](DocPos p) {
        return p.block == block ? DocPos { block, moved_offset(p.offset, start, token.end, replacement.size()) } : p;
    };
    view.selection = doc::clamp(doc.model, doc::DocSelection { move(view.selection.anchor), move(view.selection.caret) });
    doc.finish_edit(std::move(before), doc::Coalesce::No);
    return doc.focus(view);
}

// `typed_space`: taken by a space typed after the phrase, which then follows the date
// at the end of the text too; Enter and a click leave the text's end as it was.
DocTask take(Doc& doc, DocView& view, DueChoice choice, bool typed_space)
{
    // Moved out before the reset, since the range, today and week start are needed below. `choice`
    // is a copy, so callers may pass a row of the menu that closes here.
    doc::DueMenu const menu = std::move(*view.due_menu);
    view.due_menu.reset();
    view.selection = doc::clamp(doc.model, menu.range);
    view.extra_selections.clear();
    auto const date = dates::due_choice_date(choice, menu.menu.today, menu.menu.week_start);
    if (auto const token = due_token_in(doc.model.blocks[view.selection.caret.block]->text))
        return replace_token(doc, view, *token, date);
    // With neither a date nor an existing token there is nothing to write, and only the focus
    // returns to the note.
    if (date)
        return doc.insert_token(view, view.selection, due_token(*date), {}, typed_space);
    return doc.focus(view);
}

DocTask take_row(Doc& doc, DocView& view, std::size_t position)
{
    auto const& choices = view.due_menu->menu.choices;
    // A position past the rows is ignored and the menu stays open.
    if (position >= choices.size())
        return {};
    return take(doc, view, choices[position], false);
}

dates::Date first_of_month(dates::Date date)
{
    return date.year() / date.month() / std::chrono::day(1);
}

DocTask query_changed(Doc& doc, DocView& view, std::string const& text)
{
    doc::DueMenu& menu = *view.due_menu;
    dates::parse_due_phrase(menu.menu, text);
    // A phrase that names no date leaves the calendar on the month it shows.
    if (auto const date = dates::named_date(text, menu.menu.today, menu.menu.week_start))
        menu.shown_month = first_of_month(*date);
    bool const typed_space = !text.empty() && text.back() == ' ';
    if (!typed_space)
        return {};
    std::string const q = unicode::to_lower(unicode::chars::trim(text));
    // A trailing space takes a row only if the whole phrase equals its label, ignoring case; rows
    // of kind Date are passed over. `take` moves the menu out, so the loop must be left at once.
    for (DueChoice const& choice : menu.menu.choices) {
        if (choice.kind != DueChoiceKind::Date && unicode::to_lower(choice.label()) == q)
            return take(doc, view, choice, true);
    }
    return {};
}

}

std::string due_token(dates::Date date)
{
    return fmt::format("@due({:04}-{:02}-{:02})", static_cast<int>(date.year()), static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
}

DocTask update(Doc& doc, DocView& view, DueMenuMessage const& message)
{
    // The handlers below dereference the menu unchecked, so a message that arrives after it closed
    // stops here.
    if (!view.due_menu)
        return {};
    switch (message.kind) {
    case DueMenuMessage::Kind::Query:
        return query_changed(doc, view, message.query);
    case DueMenuMessage::Kind::Submit:
        // Also true when there are no rows at all.
        if (view.due_menu->menu.selected >= view.due_menu->menu.choices.size())
            return doc.apply_due_menu(view);
        return take_row(doc, view, view.due_menu->menu.selected);
    case DueMenuMessage::Kind::Choose:
        return take_row(doc, view, message.position);
    case DueMenuMessage::Kind::Pick:
        return take(doc, view, DueChoice { DueChoiceKind::Date, message.date }, false);
    case DueMenuMessage::Kind::Month:
    {
        dates::Date const shown = view.due_menu->shown_month;
        // Stepping year and month together carries over the year: January 2025 with step -1 gives
        // December 2024. Day 1 exists in every month.
        view.due_menu->shown_month = (shown.year() / shown.month() + std::chrono::months(message.step)) / std::chrono::day(1);
        return kit::core::focus(view.due_menu_id);
    }
    }
    return {};
}

}
