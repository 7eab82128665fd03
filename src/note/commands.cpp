/*
 * Sends menu keys and chosen formats to the note menu that is open. The menus live as optionals in
 * DocView, and run with a menu code asks them in a fixed order: link picker, tag menu, due menu,
 * and last the slash menu. Previous and Next move each highlight through step_highlight. The slash
 * menu holds row indexes into doc::slash_commands(), filled by filter_slash_commands and turned
 * back into a format on Accept. Callers get a DocTask back and must pass it on, as it carries the
 * focus changes.
 */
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
using doc::DocView;
using doc::DocTask;

using doc::FormatCode;

// Codes that open another input or switch the view take the focus themselves.
bool takes_focus_itself(FormatCode code)
{
    return code == FormatCode::Link || code == FormatCode::LinkToNote || code == FormatCode::MarkdownSource
        || code == FormatCode::ShowAsBoard;
}

DocTask run_format(Doc& doc, DocView& view, FormatCode code, std::uint8_t level)
{
    // The menu goes before the format is applied, and the focus is asked for before apply_format
    // runs; both tasks are then returned as one.
    view.slash_menu.reset();
    DocTask focus = takes_focus_itself(code) ? DocTask() : doc.focus(view);
    return DocTask::batch(std::move(focus), doc.apply_format(view, code, level));
}

// Called by run once the link picker, the tag menu and the due menu are known to be unset.
DocTask run_slash(Doc& doc, DocView& view, MenuCode code)
{
    switch (code) {
    case MenuCode::OpenSlashMenu: {
        // A menu that would not be drawn opens nothing, and the keys stay where they were.
        if (!doc.shows_page())
            return {};
        doc::SlashMenu menu;
        // An empty query lists every command, with the first row highlighted.
        filter_slash_commands(menu, "");
        doc::close_popups(view);
        // Stored only after the other pop-ups are closed, so that closing them cannot take the new
        // menu away.
        view.slash_menu = std::move(menu);
        return kit::core::focus(view.slash_menu_id);
    }
    case MenuCode::Dismiss:
        // Without a slash menu the key leaves the focus alone.
        if (!view.slash_menu)
            return {};
        view.slash_menu.reset();
        return doc.focus(view);
    case MenuCode::Previous:
    case MenuCode::Next:
        if (view.slash_menu)
            view.slash_menu->highlighted = step_highlight(view.slash_menu->highlighted, view.slash_menu->rows.size(), code == MenuCode::Previous);
        return {};
    case MenuCode::Accept: {
        // A query without matches leaves highlight 0 in a list of 0 rows, so Accept does nothing
        // and the menu stays open.
        if (!view.slash_menu || view.slash_menu->highlighted >= view.slash_menu->rows.size())
            return {};
        doc::SlashCommand const& row = doc::slash_commands()[view.slash_menu->rows[view.slash_menu->highlighted]];
        return run_format(doc, view, row.format, row.level);
    }
    }
    return {};
}

// The slash menu is not counted here: a format code may come while it is open, and run_format
// closes it.
bool has_list_menu(Doc const& doc, DocView const& view)
{
    return view.link_picker || view.tag_menu || view.due_menu;
}

}

DocTask toggle_style_menu(Doc& doc, DocView& view, bool open)
{
    DocTask dismissed;
    if (open) {
        // Run before the flag is set; the task of the dismissed menu is kept and returned to the
        // caller.
        if (doc.has_open_menu(view))
            dismissed = run(doc, view, MenuCode::Dismiss);
        view.link_prompt.reset();
    }
    // The menu took the keys from the page when its button was pressed: closing it
    // gives them back.
    if (!open && std::exchange(view.style_menu_open, false))
        return doc.focus(view);
    // Reached on opening, or on closing a menu that was already closed, which changes nothing.
    view.style_menu_open = open;
    return dismissed;
}

std::size_t step_highlight(std::size_t position, std::size_t count, bool up)
{
    if (count == 0)
        return 0;
    // The ends do not wrap round, and a position beyond a shortened list comes back into it: 9 in
    // a list of 4 gives 3 both up and down. Position 0 is tested apart, as subtracting from it
    // would wrap the unsigned value.
    if (up)
        return position == 0 ? 0 : std::min(position, count) - 1;
    return std::min(position + 1, count - 1);
}

void filter_slash_commands(doc::SlashMenu& menu, std::string_view query)
{
    std::u32string const q = fuzzy::query_chars(unicode::to_lower(unicode::chars::trim(query)));
    auto const rows = doc::slash_commands();
    menu.rows.clear();
    // Without a query the rows keep the order of the command table.
    if (q.empty()) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            menu.rows.push_back(i);
    } else {
        std::vector<fuzzy::FuzzyMatch> matches;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            fuzzy::Score title = fuzzy::fuzzy_score(q, unicode::to_lower(rows[i].title));
            // Only the title is lowered here; the keywords are compared as the table holds them.
            fuzzy::Score keywords = fuzzy::fuzzy_score(q, rows[i].keywords);
            if (!title.matched && !keywords.matched)
                continue;
            // The title is the command's name; its keywords are no name typed whole.
            title.score += 4;
            keywords.closeness = fuzzy::Closeness::Scattered;
            // Each matching command enters once, with the better of its two scores; the index
            // leads back to its table row after sorting.
            matches.push_back({ !title.matched || (keywords.matched && keywords.ranks_above(title)) ? keywords : title, i });
        }
        fuzzy::sort_matches(matches);
        for (fuzzy::FuzzyMatch const& m : matches)
            menu.rows.push_back(m.index);
    }
    // The query is kept as typed; trimming and lowering serve the comparison only.
    menu.query = std::string(query);
    menu.highlighted = 0;
}

DocTask run(Doc& doc, DocView& view, MenuCode code)
{
    // An open menu takes the code and returns, so that one key never reaches two menus.
    // OpenSlashMenu is swallowed here, which keeps the slash menu from opening over another list.
    if (view.link_picker) {
        switch (code) {
        case MenuCode::Dismiss:
            return picker::dismiss(doc, view);
        case MenuCode::Previous:
        case MenuCode::Next: {
            auto& list = view.link_picker->list;
            list.selected = step_highlight(list.selected, list.rows.size(), code == MenuCode::Previous);
            return {};
        }
        case MenuCode::Accept:
            return picker::update(doc, view, { PickerMessage::Kind::Submit });
        case MenuCode::OpenSlashMenu:
            return {};
        }
    }
    if (view.tag_menu) {
        switch (code) {
        case MenuCode::Dismiss:
            return doc.apply_tag_menu(view);
        case MenuCode::Previous:
        case MenuCode::Next:
            view.tag_menu->highlighted = step_highlight(view.tag_menu->highlighted, view.tag_menu->rows.size(), code == MenuCode::Previous);
            return {};
        case MenuCode::Accept:
            return tag_menu::update(doc, view, { TagMenuMessage::Kind::Submit });
        case MenuCode::OpenSlashMenu:
            return {};
        }
    }
    if (view.due_menu) {
        switch (code) {
        case MenuCode::Dismiss:
            return doc.apply_due_menu(view);
        case MenuCode::Previous:
        case MenuCode::Next: {
            auto& menu = view.due_menu->menu;
            menu.selected = step_highlight(menu.selected, menu.choices.size(), code == MenuCode::Previous);
            return {};
        }
        case MenuCode::Accept:
            return due_menu::update(doc, view, { DueMenuMessage::Kind::Submit });
        case MenuCode::OpenSlashMenu:
            return {};
        }
    }
    return run_slash(doc, view, code);
}

DocTask run(Doc& doc, DocView& view, FormatCode code, std::uint8_t level)
{
    if (has_list_menu(doc, view))
        return {};
    return run_format(doc, view, code, level);
}

}
