/*
 * Builds the Keyboard Shortcuts window from its state and a keymap, changing neither; presses and
 * typing leave as ShortcutsMessages. shortcuts_view cleans the query, finds the visible bindings
 * of each listed action and drops the actions that do not match, and entry and bindings_row draw
 * the others. Bindings are passed along as indexes into keymap.bindings(), so they are good only
 * with the keymap they were taken from. The action being recorded shows the recording's controls
 * in place of its keys.
 */
#include "app/keys/shortcuts_view.hpp"

#include "app/base/view_parts.hpp"
#include "unicode/chars.hpp"
#include "fuzzy/fuzzy.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/scrollable.hpp"
#include "kit/widget/text.hpp"
#include "kit/widget/text_input.hpp"
#include "ui/icons.hpp"
#include "ui/style.hpp"
#include "unicode/case.hpp"
#include "unicode/utf8.hpp"

#include <fmt/format.h>

namespace app::keys {

namespace {

using namespace kit::widget;
using theme::ColorRole;
using view_parts::inter;
using view_parts::role;

constexpr std::uint16_t MEDIUM = 500;
constexpr std::uint16_t SEMIBOLD = 600;
constexpr std::size_t SHOWN_ERRORS = 4;
// The add button's glyph in the icon font.
constexpr char32_t ADD_GLYPH = 0xE13D;

auto const LINE = text::LineHeight::relative(1.3f);

// Wraps twice: the window's message becomes the application's Message, and that becomes the
// type-erased message the widgets carry.
kit::AnyMessage message_of(ShortcutsMessage m)
{
    return kit::AnyMessage(shortcuts_message(std::move(m)));
}

std::string glyph_text(char32_t code_point)
{
    // Text widgets are given UTF-8, so the code point is encoded first: 0xE13D becomes the three
    // bytes EE 84 BD.
    std::string text;
    unicode::append_utf8(text, code_point);
    return text;
}

Text label(std::string content, float size, ColorRole colour)
{
    return kit::widget::text(std::move(content)).size(size).line_height(LINE).color(role(colour));
}

Button::Style key_chip_style(kit::Theme const& t, Button::Status status)
{
    auto const panel = ui::style::panel(t);
    // Any status other than hovered or pressed gets the muted look, which includes chips that send
    // no message.
    bool const lit = status == Button::Status::Hovered || status == Button::Status::Pressed;
    Button::Style s;
    s.background = panel.background;
    s.text_color = role(lit ? ColorRole::Text : ColorRole::Muted);
    s.border = { .color = role(lit ? ColorRole::Accent : ColorRole::Border), .width = 1, .radius = kit::Radius(4) };
    s.snap = true;
    return s;
}

Container::Style recording_style(kit::Theme const& t)
{
    auto s = ui::style::panel(t);
    s.text_color = role(ColorRole::Text);
    s.background = role(ColorRole::Selection);
    s.border = { .color = role(ColorRole::Accent), .width = 1, .radius = kit::Radius(4) };
    return s;
}

}

// The lines above the list: the last save's error, then what keymap.json could not give,
// in the dialog's words.
std::vector<std::string> notice_lines(ShortcutsState const& state, keymap::Keymap const& keymap)
{
    std::vector<std::string> lines;
    if (state.saved_error)
        lines.push_back(*state.saved_error);
    if (keymap.is_unreadable()) {
        // The start's wording is used even if the file changed later, since these lines tell a
        // lasting state and not an event. The early return leaves out the list of single errors,
        // because none of the file applies.
        lines.push_back("keymap.json " + unreadable_said(keymap, Reported::AtStart));
        return lines;
    }
    auto const& errors = keymap.errors();
    if (errors.empty())
        return lines;
    lines.emplace_back("Some of keymap.json can't be read:");
    // With six errors the first four are listed and "and 2 more" follows; with exactly four there
    // is no such line.
    for (std::size_t i = 0; i < errors.size() && i < SHOWN_ERRORS; ++i)
        lines.push_back(errors[i]);
    if (errors.size() > SHOWN_ERRORS)
        lines.push_back(fmt::format("and {} more", errors.size() - SHOWN_ERRORS));
    return lines;
}

namespace {

kit::Element header(ShortcutsState const& state, keymap::Keymap const& keymap)
{
    auto title_row = row(kit::widget::text("Keyboard Shortcuts").size(26).font(inter(SEMIBOLD)).line_height(LINE),
        button(kit::widget::text("Edit keymap.json").size(13).font(inter(MEDIUM)).line_height(LINE))
            .padding(kit::Padding(5, 12))
            .style(ui::style::secondary_button)
            .on_press(message_of({ ShortcutsMessage::OpenKeymapFile {} })))
                         .spacing(8)
                         .align_y(kit::Alignment::Center);
    // The field carries the id that focus_shortcuts_search aims at; under another id the window
    // would open without the focus in its search field.
    auto search = text_input("Find by name or keys…", state.query)
                      .id(state.search_field)
                      .size(14)
                      .padding(kit::Padding(8, 12))
                      .style(ui::style::text_input)
                      .on_input([](std::string text) { return message_of({ ShortcutsMessage::Query { std::move(text) } }); });
    auto head = column(std::move(title_row), std::move(search)).spacing(16).width(kit::Fill);
    auto lines = notice_lines(state, keymap);
    // Returning here keeps an empty error box from being drawn when all is well.
    if (lines.empty())
        return head;
    auto notices = column().spacing(4);
    for (auto& line : lines)
        notices = std::move(notices).push(kit::widget::text(std::move(line)).size(13).line_height(LINE));
    return std::move(head).push(container(std::move(notices)).width(kit::Fill).padding(kit::Padding(8, 12)).style(ui::style::error_notice));
}

bool action_has_user_binding(keymap::Keymap const& keymap, keymap::Action action)
{
    auto const& rows = keymap.bindings();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        auto const& binding = rows[row];
        // A shadowed row counts although it may be a built-in one. If the user gives the key of
        // action A to action B, A has no binding from the user but its default is overridden, and
        // Reset must still be offered for it.
        if (binding.action == action && (binding.from_user || keymap.is_shadowed(row)))
            return true;
    }
    return false;
}

kit::Element bindings_row(ShortcutsState const& state, keymap::Keymap const& keymap, keymap::Action action,
    std::vector<std::size_t> const& shown)
{
    auto items = row().spacing(6).align_y(kit::Alignment::Center);
    // All chips of the action give way to the recording's controls, not just the chip that was
    // pressed, so no second recording can be started from this row until this one ends.
    if (state.recording && state.recording->action == action) {
        items = std::move(items).push(container(kit::widget::text("Press keys…").size(12).font(inter(MEDIUM)).line_height(LINE))
                                          .padding(kit::Padding(3, 8))
                                          .style(recording_style));
        // The user's own binding leaves the file; a default one is taken away with null.
        if (auto const& replacing = state.recording->replacing)
            items = std::move(items).push(small_button("Remove", { ShortcutsMessage::Edit { *replacing } }));
        return std::move(items).push(small_button("Cancel", { ShortcutsMessage::CancelRecording {} }));
    }
    bool const editable = keymap.accepts_edits();
    auto const& rows = keymap.bindings();
    for (auto row_index : shown) {
        auto const& binding = rows[row_index];
        if (binding.context_text)
            items = std::move(items).push(label(*binding.context_text, 11, ColorRole::Comment));
        // Stays empty when the keymap takes no edits: the chip still shows its keys but has
        // nothing to send.
        std::optional<kit::AnyMessage> press;
        if (editable) {
            // The binding is described by its context, keys and origin and not by its row index,
            // because the keymap may be replaced, and its rows renumbered, while the recording
            // waits for a key.
            keymap::KeymapEdit replacing { binding.context_text, binding.keys, binding.from_user };
            press = message_of({ ShortcutsMessage::StartRecording { KeyRecording { action, std::move(replacing) } } });
        }
        items = std::move(items).push(button(kit::widget::text(keymap::display_keys(binding.keys)).size(12).font(inter(MEDIUM)).line_height(LINE))
                                          .padding(kit::Padding(3, 8))
                                          .style(key_chip_style)
                                          .on_press_maybe(std::move(press)));
    }
    // Without edits there is neither an add button nor a Reset, as both end in changed sections.
    if (!editable)
        return items;
    // A recording that replaces nothing adds a binding beside the others. It takes its context
    // from the action's first default binding, or none if there is no default.
    items = std::move(items).push(button(kit::widget::text(glyph_text(ADD_GLYPH)).size(12).font(ui::icons::FONT).line_height(text::LineHeight::relative(1.0f)))
                                      .padding(kit::Padding(5))
                                      .style(ui::style::ghost_button)
                                      .on_press(message_of({ ShortcutsMessage::StartRecording { KeyRecording { action, std::nullopt } } })));
    if (action_has_user_binding(keymap, action))
        items = std::move(items).push(small_button("Reset", { ShortcutsMessage::Reset { action } }));
    return items;
}

kit::Element entry(ShortcutsState const& state, keymap::Keymap const& keymap, ListedAction const& listed,
    std::vector<std::size_t> const& shown)
{
    auto names = row(label(std::string(listed.title), 14, ColorRole::Text), label(std::string(listed.action.name()), 11, ColorRole::Comment))
                     .spacing(8)
                     .align_y(kit::Alignment::Center);
    // The names and the keys sit on one line; the column around them leaves room for a notice
    // below.
    auto main = row(std::move(names), bindings_row(state, keymap, listed.action, shown)).spacing(12).align_y(kit::Alignment::Center);
    auto body = column(std::move(main)).spacing(4);
    // The notice stands under the action it was recorded for, and not at all once its text has
    // been cleared.
    if (state.notice && state.notice->text && state.notice->action == listed.action)
        body = std::move(body).push(label(*state.notice->text, 12, ColorRole::Muted));
    return container(std::move(body)).padding(kit::Padding(4, 10));
}

}

std::vector<ListedAction> const& listed_actions()
{
    // Built at the first call and kept for the rest of the run. The entries hold views of their
    // titles, not the text, so the titles must live as long as the list.
    static std::vector<ListedAction> const actions = [] {
        using ::command::Command;
        using ::command::Direction;
        using ::command::Kind;
        std::vector<ListedAction> list;
        for (auto const& row : ::command::TITLES)
            list.push_back({ row.command, row.title });
        // The palette gets its title here instead of from the table, and the moves get theirs from
        // action_title.
        list.push_back({ Command::of(Kind::CommandPalette), "Command Palette…" });
        for (auto d : { Direction::Up, Direction::Down, Direction::Left, Direction::Right }) {
            auto action = keymap::Action::navigate(d);
            list.push_back({ action, ::command::action_title(action) });
        }
        return list;
    }();
    return actions;
}

std::vector<std::size_t> shown_bindings(keymap::Keymap const& keymap, keymap::Action action)
{
    std::vector<std::size_t> shown;
    auto const& rows = keymap.bindings();
    // The test for a null action is not covered by the comparison: if asked for the null action
    // itself, the comparison alone would return the null bindings.
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (!rows[row].action.is_none() && rows[row].action == action && !keymap.is_shadowed(row))
            shown.push_back(row);
    return shown;
}

bool shortcut_matches(std::string_view query, std::string_view title, keymap::Action action, keymap::Keymap const& keymap,
    std::vector<std::size_t> const& shown)
{
    // The title is matched loosely, while the action's name and the keys must contain the query as
    // one unbroken piece.
    if (fuzzy::fuzzy_score(fuzzy::query_chars(query), unicode::to_lower(title)).matched)
        return true;
    if (action.name().find(query) != std::string_view::npos)
        return true;
    // Only the visible bindings are searched, so keys that a later binding has taken over do not
    // find the action. The keys are tried both as displayed, lower-cased to suit the query, and as
    // format_keys writes them.
    for (auto row : shown) {
        auto const& keys = keymap.bindings()[row].keys;
        if (unicode::to_lower(keymap::display_keys(keys)).find(query) != std::string::npos)
            return true;
        if (keymap::format_keys(keys).find(query) != std::string::npos)
            return true;
    }
    return false;
}

kit::Element small_button(std::string text_label, ShortcutsMessage message)
{
    return button(kit::widget::text(std::move(text_label)).size(12).line_height(LINE))
        .padding(kit::Padding(3, 6))
        .style(ui::style::ghost_button)
        .on_press(message_of(std::move(message)));
}

kit::Element shortcuts_view(ShortcutsState const& state, keymap::Keymap const& keymap)
{
    // A query of blanks alone becomes empty here and filters nothing, which also keeps
    // shortcut_matches to its rule of a query that is not empty.
    auto const query = unicode::to_lower(unicode::chars::trim(state.query));
    auto list = column().spacing(2);
    bool any = false;
    for (auto const& listed : listed_actions()) {
        // Found before the filter runs, because the filter searches these keys too; the same rows
        // are then drawn.
        auto shown = shown_bindings(keymap, listed.action);
        if (!query.empty() && !shortcut_matches(query, listed.title, listed.action, keymap, shown))
            continue;
        any = true;
        list = std::move(list).push(entry(state, keymap, listed, shown));
    }
    // Can appear only with a query, since the list of actions is never empty and an empty query
    // lets all of them through.
    if (!any)
        list = std::move(list).push(container(label("No shortcuts found.", 14, ColorRole::Muted)).padding(kit::Padding(6, 10)));
    kit::Padding list_padding;
    list_padding.right = 12;
    Scrollable::Scrollbar bar;
    bar.width = bar.scroller_width = 4;
    auto scroll = scrollable(container(std::move(list)).padding(list_padding).width(kit::Fill)).height(kit::Fill).scrollbar(bar);
    kit::Padding outer;
    outer.top = 40;
    outer.right = 26;
    outer.bottom = 24;
    outer.left = 38;
    // The header stays outside the scrollable, so the search field and the notices keep their
    // place while the list moves. The page fills the width up to 652: with 38 and 26 of outer
    // padding, the cap is reached once the view is 716 wide.
    auto page = container(column(header(state, keymap), std::move(scroll)).spacing(16).width(kit::Fill).height(kit::Fill)).width(kit::Fill).max_width(652).height(kit::Fill);
    return container(std::move(page)).padding(outer).width(kit::Fill).height(kit::Fill);
}

}
