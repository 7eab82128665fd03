// The text-input popups of the note pane: the link prompt, the slash-command
// menu, the note-link picker and the tag menu.
#include "keymap/keymap.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/text.hpp"
#include "kit/widget/text_input.hpp"
#include "note/doc/doc_view.hpp"
#include "note/doc/slash_commands.hpp"
#include "note/view/parts.hpp"
#include "ui/unsaved_dot.hpp"
#include "unicode/chars.hpp"
#include "ui/icons.hpp"
#include "tags/tags.hpp"

namespace note::view {

namespace {

using namespace kit::widget;
using theme::ColorRole;
using Tag = NoteMessage::Tag;

// Row limits handed to row_window along with the highlighted row, so that a long list is drawn
// only in part.
constexpr std::size_t SLASH_ROWS = 9;
constexpr std::size_t MENU_ROWS = 8;

// The fixed width lines up the titles of all rows, whatever the glyph's own width, even when it is
// empty.
kit::Element glyph_box(kit::Element glyph)
{
    return container(std::move(glyph)).width(kit::Length(24)).align_x(kit::Alignment::Center);
}

// Without a colour the glyph is left to take the one of its surroundings.
kit::Element icon_glyph(Icon icon, std::optional<kit::Color> colour)
{
    return kit::widget::text(std::string(ui::icons::glyph(icon))).font(ui::icons::FONT).size(15).line_height(relative(1.0f)).color_maybe(colour);
}

// Filling the free width pushes a hint that follows to the row's right edge.
kit::Element row_title(std::string title)
{
    return kit::widget::text(std::move(title)).size(13).line_height(relative(1.3f)).width(kit::Fill);
}

kit::Element row_hint(std::string hint)
{
    return kit::widget::text(std::move(hint)).size(12).line_height(relative(1.3f)).color(role(ColorRole::Comment));
}

// The highlight is captured by value, since the style callback runs after this function has
// returned. The press message is built beforehand and must therefore already say which row it is
// for.
kit::Element menu_row(kit::Element content, bool highlighted, kit::AnyMessage on_press)
{
    return button(std::move(content))
        .width(kit::Fill)
        .padding({ 6, 8 })
        .style([highlighted](kit::Theme const&, ui::style::ButtonStatus status) { return menu_row_style(highlighted, status); })
        .on_press(std::move(on_press));
}

// The field of the slash, link and tag menus. The callback builds a message from the new text at
// each edit, while the submit message is fixed when the view is built and carries no text, so its
// handler has to rely on the query already in the state.
kit::Element menu_input(std::string placeholder, std::string value, kit::core::Id id, std::function<kit::AnyMessage(std::string)> on_input,
    kit::AnyMessage on_submit)
{
    return text_input(std::move(placeholder), std::move(value)).id(std::move(id)).size(14).padding({ 8, 10 }).width(kit::Fill).on_input(std::move(on_input)).on_submit(std::move(on_submit));
}

kit::Element menu_popup(kit::Element input, Column rows, float width)
{
    return popup_box(container(column(std::move(input), std::move(rows).spacing(2).width(kit::Fill)).spacing(6).width(kit::Fill)).width(kit::Length(width)), 6);
}

NoteMessage picker_message(PickerMessage p)
{
    NoteMessage m { Tag::Picker };
    m.picker = std::move(p);
    return m;
}

NoteMessage tag_menu_message(TagMenuMessage t)
{
    NoteMessage m { Tag::TagMenu };
    m.tag_menu = std::move(t);
    return m;
}

// Rows 4 to 7 and 11 to 18 of the table show an icon; the others their glyph text.
kit::Element slash_glyph(doc::SlashCommand const& row)
{
    // The icon is stored as a plain number, so it must be a valid value of Icon for the cast to
    // give a real glyph.
    if (row.icon)
        return icon_glyph(static_cast<Icon>(*row.icon), std::nullopt);
    return kit::widget::text(std::string(row.glyph)).font(inter(text::WEIGHT_SEMIBOLD)).size(12).line_height(relative(1.3f));
}

}

std::optional<kit::Element> link_prompt_view(doc::DocView const& view)
{
    // An absent prompt means it is closed, and the caller gets no element to place. The other
    // menus below follow the same rule.
    if (!view.link_prompt)
        return std::nullopt;
    // The text shown comes from the prompt's state, so an edit appears only after its
    // LinkPromptChanged message has been applied.
    auto input = text_input("Paste a link\u2026", view.link_prompt->text)
                     .id(view.link_prompt_id)
                     .size(13)
                     .width(kit::Length(280))
                     .padding({ 6, 8 })
                     .on_input([](std::string text) { return message(NoteMessage::with_text(Tag::LinkPromptChanged, std::move(text))); })
                     .on_submit(message(NoteMessage::of(Tag::LinkPromptSubmitted)));
    auto cancel = button(kit::widget::text("Cancel").size(13).line_height(relative(1.3f))).padding({ 6, 10 }).style(ui::style::ghost_button).on_press(message(NoteMessage::of(Tag::LinkPromptCancelled)));
    return popup_box(row(std::move(input), std::move(cancel)).spacing(6).align_y(kit::Alignment::Center), 6);
}

std::optional<kit::Element> slash_menu_view(doc::DocView const& view)
{
    if (!view.slash_menu)
        return std::nullopt;
    doc::SlashMenu const& menu = *view.slash_menu;
    // Enter sends Accept, which names no row, while a press on a row sends that row's own format
    // and level.
    auto input = menu_input("Search\u2026", menu.query, view.slash_menu_id,
        [](std::string text) { return message(NoteMessage::with_text(Tag::SlashQueryChanged, std::move(text))); }, message(NoteMessage::run(MenuCode::Accept)));
    Column rows;
    auto const table = doc::slash_commands();
    // A half-open range of positions in menu.rows, around which the loop below runs. It is
    // computed from the highlight on each build, so no scroll position is kept here.
    auto const [first, last] = row_window(menu.highlighted, menu.rows.size(), SLASH_ROWS);
    for (std::size_t i = first; i < last; ++i) {
        // The menu's rows hold indexes into the full command table, not commands, so they are only
        // valid against this same table.
        doc::SlashCommand const& r = table[menu.rows[i]];
        // A row without a command has no shortcut to look up and gets an empty hint.
        std::string const keys = r.command ? std::string(keymap::shortcut_text(command::Command::of(*r.command))) : std::string();
        auto content = row(glyph_box(slash_glyph(r)), row_title(std::string(r.title)), row_hint(keys)).spacing(8).width(kit::Fill).align_y(kit::Alignment::Center);
        // The index i counts over all rows and not just the drawn ones, so it can be compared with
        // the highlight directly.
        rows.push_back(menu_row(std::move(content), i == menu.highlighted, message(NoteMessage::run(r.format, r.level))));
    }
    if (menu.rows.empty())
        rows.push_back(empty_menu_text("No matching commands"));
    return menu_popup(std::move(input), std::move(rows), 320);
}

std::optional<kit::Element> link_picker_view(doc::DocView const& view)
{
    if (!view.link_picker)
        return std::nullopt;
    auto const& list = view.link_picker->list;
    auto input = menu_input("Link to a note\u2026", list.query, view.link_picker_id,
        [](std::string text) { return message(picker_message({ PickerMessage::Kind::Query, std::move(text) })); },
        message(picker_message({ PickerMessage::Kind::Submit })));
    Column rows;
    auto const [first, last] = row_window(list.selected, list.rows.size(), MENU_ROWS);
    for (std::size_t i = first; i < last; ++i) {
        auto const& r = list.rows[i];
        // A Query row offers a new note named by the typed text. It has no entry behind it, so
        // r.entry must not be used for it.
        bool const is_new = r.kind == fuzzy::FilterRow::Kind::Query;
        // Stays null for a new note. Each later use of entry is guarded by is_new or by a null
        // check, and new uses need the same.
        auto const* entry = is_new ? nullptr : &(*list.entries)[r.entry];
        Icon const icon = is_new ? Icon::Plus : ui::icons::document_icon(entry->kind == 0, entry->kind == 2);
        // The query is trimmed for show, so typing "  plan " offers New Note “plan”.
        std::string title = is_new ? "New Note \u201c" + std::string(unicode::chars::trim(list.query)) + "\u201d" : entry->title;
        kit::Element hint = row_hint(is_new ? std::string() : entry->label);
        // The dot stands just before the folder, as in the sidebar's rows.
        if (entry && entry->unsaved)
            hint = row(ui::unsaved_dot(), std::move(hint)).spacing(6).align_y(kit::Alignment::Center);
        // Icons without a tint of their own fall back to the muted colour.
        auto content = row(glyph_box(icon_glyph(icon, ui::icons::tint(icon).value_or(role(ColorRole::Muted)))), row_title(std::move(title)),
            std::move(hint))
                           .spacing(8)
                           .width(kit::Fill)
                           .align_y(kit::Alignment::Center);
        // Sends the position in the whole filtered list. If the window starts at 5, the first row
        // drawn sends 5, not 0, and not the entry's index either.
        rows.push_back(menu_row(std::move(content), i == list.selected, message(picker_message({ PickerMessage::Kind::Choose, {}, i }))));
    }
    // No rows at all, not even one for a new note, so the list shows a prompt to type instead.
    if (list.rows.empty())
        rows.push_back(empty_menu_text("Type a name"));
    return menu_popup(std::move(input), std::move(rows), 320);
}

std::optional<kit::Element> tag_menu_view(doc::DocView const& view)
{
    if (!view.tag_menu)
        return std::nullopt;
    doc::TagMenu const& menu = *view.tag_menu;
    auto input = menu_input("Tag\u2026", menu.query, view.tag_menu_id,
        [](std::string text) { return message(tag_menu_message({ TagMenuMessage::Kind::Query, std::move(text) })); },
        message(tag_menu_message({ TagMenuMessage::Kind::Submit })));
    Column rows;
    auto const [first, last] = row_window(menu.highlighted, menu.rows.size(), MENU_ROWS);
    for (std::size_t i = first; i < last; ++i) {
        doc::TagRow const r = menu.rows[i];
        bool const is_new = r.kind == doc::TagRow::Kind::New;
        // A known tag gets an empty text, which still fills the glyph box and so keeps its label
        // in line with the New Tag row.
        kit::Element glyph = is_new ? icon_glyph(Icon::Plus, role(ColorRole::Comment)) : kit::Element(kit::widget::text(""));
        // The new tag's label is made from the trimmed query. The index r.tag into the known tags
        // is read only for rows that aren't new.
        std::string label = is_new ? "New Tag \u201c" + tags::shown_tag(unicode::chars::trim(menu.query)) + "\u201d" : tags::shown_tag((*menu.known)[r.tag]);
        auto content = row(glyph_box(std::move(glyph)), row_title(std::move(label))).spacing(8).width(kit::Fill).align_y(kit::Alignment::Center);
        // As in the link picker, i is the position among all the rows, so a press finds the right
        // one even when the window doesn't start at the top.
        rows.push_back(menu_row(std::move(content), i == menu.highlighted, message(tag_menu_message({ TagMenuMessage::Kind::Choose, {}, i }))));
    }
    if (menu.rows.empty())
        rows.push_back(empty_menu_text("Type a tag"));
    return menu_popup(std::move(input), std::move(rows), 280);
}

}
