#include "note/commands.hpp"

#include "fuzzy/fuzzy.hpp"
#include "note/doc/slash_commands.hpp"
#include "note/due_menu.hpp"
#include "note/picker.hpp"
#include "note/tag_menu.hpp"
#include "unicode/case.hpp"
#include "unicode/chars.hpp"

#include <algorithm>
#include <utility>

namespace note::commands {

namespace {

using doc::Doc;
using doc::DocTask;

using doc::FormatCode;

// Codes that open another input or switch the view take the focus themselves.
bool takes_focus_itself(FormatCode code)
{
    return code == FormatCode::Link || code == FormatCode::LinkToNote || code == FormatCode::MarkdownSource
        || code == FormatCode::ShowAsBoard;
}

DocTask run_format(Doc& doc, FormatCode code, std::uint8_t level)
{
    doc.view.slash_menu.reset();
    DocTask focus = takes_focus_itself(code) ? DocTask() : doc.focus(doc.view);
    return DocTask::batch(std::move(focus), doc.apply_format(doc.view, code, level));
}

DocTask run_slash(Doc& doc, MenuCode code)
{
    switch (code) {
    case MenuCode::OpenSlashMenu: {
        // A menu that would not be drawn opens nothing, and the keys stay where they were.
        if (!doc.shows_page())
            return {};
        doc::SlashMenu menu;
        filter_slash_commands(menu, "");
        doc.view.slash_menu = std::move(menu);
        doc.view.style_menu_open = false;
        doc.view.link_prompt.reset();
        doc.view.link_picker.reset();
        doc.view.due_menu.reset();
        doc.view.tag_menu.reset();
        doc.view.page_focused = false;
        return kit::core::focus(doc.view.slash_menu_id);
    }
    case MenuCode::Dismiss:
        if (!doc.view.slash_menu)
            return {};
        doc.view.slash_menu.reset();
        return doc.focus(doc.view);
    case MenuCode::Previous:
    case MenuCode::Next:
        if (doc.view.slash_menu)
            doc.view.slash_menu->highlighted = step_highlight(doc.view.slash_menu->highlighted, doc.view.slash_menu->rows.size(), code == MenuCode::Previous);
        return {};
    case MenuCode::Accept: {
        if (!doc.view.slash_menu || doc.view.slash_menu->highlighted >= doc.view.slash_menu->rows.size())
            return {};
        doc::SlashCommand const& row = doc::slash_commands()[doc.view.slash_menu->rows[doc.view.slash_menu->highlighted]];
        return run_format(doc, row.format, row.level);
    }
    }
    return {};
}

bool has_list_menu(Doc const& doc)
{
    return doc.view.link_picker || doc.view.tag_menu || doc.view.due_menu;
}

}

DocTask toggle_style_menu(Doc& doc, bool open)
{
    DocTask dismissed;
    if (open) {
        if (doc.has_open_menu(doc.view))
            dismissed = run(doc, MenuCode::Dismiss);
        doc.view.link_prompt.reset();
    }
    // The menu took the keys from the page when its button was pressed: closing it
    // gives them back.
    if (!open && std::exchange(doc.view.style_menu_open, false))
        return doc.focus(doc.view);
    doc.view.style_menu_open = open;
    return dismissed;
}

std::size_t step_highlight(std::size_t position, std::size_t count, bool up)
{
    if (count == 0)
        return 0;
    if (up)
        return position == 0 ? 0 : std::min(position, count) - 1;
    return std::min(position + 1, count - 1);
}

void filter_slash_commands(doc::SlashMenu& menu, std::string_view query)
{
    std::u32string const q = fuzzy::query_chars(unicode::to_lower(unicode::chars::trim(query)));
    auto const rows = doc::slash_commands();
    menu.rows.clear();
    if (q.empty()) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            menu.rows.push_back(i);
    } else {
        std::vector<fuzzy::FuzzyMatch> matches;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            fuzzy::Score title = fuzzy::fuzzy_score(q, unicode::to_lower(rows[i].title));
            fuzzy::Score keywords = fuzzy::fuzzy_score(q, rows[i].keywords);
            if (!title.matched && !keywords.matched)
                continue;
            // The title is the command's name; its keywords are no name typed whole.
            title.score += 4;
            keywords.closeness = fuzzy::Closeness::Scattered;
            matches.push_back({ !title.matched || (keywords.matched && keywords.ranks_above(title)) ? keywords : title, i });
        }
        fuzzy::sort_matches(matches);
        for (fuzzy::FuzzyMatch const& m : matches)
            menu.rows.push_back(m.index);
    }
    menu.query = std::string(query);
    menu.highlighted = 0;
}

DocTask run(Doc& doc, MenuCode code)
{
    if (doc.view.link_picker) {
        switch (code) {
        case MenuCode::Dismiss:
            return picker::dismiss(doc);
        case MenuCode::Previous:
        case MenuCode::Next: {
            auto& list = doc.view.link_picker->list;
            list.selected = step_highlight(list.selected, list.rows.size(), code == MenuCode::Previous);
            return {};
        }
        case MenuCode::Accept:
            return picker::update(doc, { PickerMessage::Kind::Submit });
        case MenuCode::OpenSlashMenu:
            return {};
        }
    }
    if (doc.view.tag_menu) {
        switch (code) {
        case MenuCode::Dismiss:
            return doc.apply_tag_menu(doc.view);
        case MenuCode::Previous:
        case MenuCode::Next:
            doc.view.tag_menu->highlighted = step_highlight(doc.view.tag_menu->highlighted, doc.view.tag_menu->rows.size(), code == MenuCode::Previous);
            return {};
        case MenuCode::Accept:
            return tag_menu::update(doc, { TagMenuMessage::Kind::Submit });
        case MenuCode::OpenSlashMenu:
            return {};
        }
    }
    if (doc.view.due_menu) {
        switch (code) {
        case MenuCode::Dismiss:
            return doc.apply_due_menu(doc.view);
        case MenuCode::Previous:
        case MenuCode::Next: {
            auto& menu = doc.view.due_menu->menu;
            menu.selected = step_highlight(menu.selected, menu.choices.size(), code == MenuCode::Previous);
            return {};
        }
        case MenuCode::Accept:
            return due_menu::update(doc, { DueMenuMessage::Kind::Submit });
        case MenuCode::OpenSlashMenu:
            return {};
        }
    }
    return run_slash(doc, code);
}

DocTask run(Doc& doc, FormatCode code, std::uint8_t level)
{
    if (has_list_menu(doc))
        return {};
    return run_format(doc, code, level);
}

}
