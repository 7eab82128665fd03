/*
 * Draws the find bar from the view's find state: the query field, a status text, the previous and
 * next buttons and a close button. Nothing here searches or changes state; typing and presses go
 * out as Find messages, and the results come back through the next build of the view. Button tips
 * take their shortcuts from the keymap, so they follow its bindings.
 */
#include "command/command.hpp"
#include "keymap/keymap.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/text.hpp"
#include "kit/widget/text_input.hpp"
#include "note/doc/doc_view.hpp"
#include "note/view/parts.hpp"

namespace note::view {

namespace {

using namespace kit::widget;
using theme::ColorRole;

// The query matters for QueryChanged alone; the other kinds leave it empty.
kit::AnyMessage find_message(FindMessage::Kind kind, std::string query = {})
{
    NoteMessage m { NoteMessage::Tag::Find };
    m.find = { kind, std::move(query) };
    return message(std::move(m));
}

// "Label  Ctrl+G" when the command has a key, else the label alone.
std::string with_shortcut(std::string label, command::Kind command)
{
    std::string_view const keys = keymap::shortcut_text(command::Command::of(command));
    return keys.empty() ? label : label + "  " + std::string(keys);
}

kit::Element find_button(bool enabled, FindMessage::Kind kind, char const* glyph, std::string tip)
{
    auto label = container(kit::widget::text(glyph).size(14).line_height(relative(1.3f))).width(kit::Length(18)).align_x(kit::Alignment::Center);
    auto control = button(std::move(label)).padding({ 3, 4 }).style(ui::style::ghost_button);
    // A button without a press message does nothing when clicked, so a disabled one simply never
    // gets it. It keeps its place and its tip.
    if (enabled)
        control = std::move(control).on_press(find_message(kind));
    return with_tip(std::move(control), std::move(tip), Tooltip::Position::Bottom, 0);
}

}

kit::Element find_bar(doc::DocView const& view)
{
    auto const& find = view.find.text;
    auto field = text_input("Find\u2026", view.find.query)
                     .id(view.find_input_id)
                     .size(13)
                     .width(kit::Length(200))
                     .padding({ 5, 8 })
                     .style(ui::style::text_input)
                     .on_input([](std::string text) { return find_message(FindMessage::Kind::QueryChanged, std::move(text)); })
                     .on_submit(find_message(FindMessage::Kind::Submit));
    // The error colour needs both a query and an empty match list, so a bar with nothing searched
    // yet doesn't look like a failed search.
    bool const none_found = find.query && find.matches.empty();
    // The fixed width keeps the buttons after it in place while the status text changes length.
    auto status = container(kit::widget::text(find.status).size(12).line_height(relative(1.3f)).color(role(none_found ? ColorRole::Error : ColorRole::Comment)))
                      .width(kit::Length(76))
                      .align_x(kit::Alignment::Center);
    // With no matches there is nothing to step to, so both arrows are turned off together.
    bool const any = !find.matches.empty();
    auto close_glyph = kit::widget::text(std::string(ui::icons::glyph(Icon::Close))).font(ui::icons::FONT).size(14).line_height(relative(1.0f));
    // Unlike the arrows' tips, this one names its key as fixed text and doesn't ask the keymap.
    auto close = with_tip(button(container(std::move(close_glyph)).align_x(kit::Alignment::Center)).padding(5).style(ui::style::ghost_button).on_press(find_message(FindMessage::Kind::Close)),
        "Close  Escape", Tooltip::Position::Bottom, 6);
    auto bar = row(std::move(field), std::move(status),
        find_button(any, FindMessage::Kind::Previous, "\u2191", with_shortcut("Previous Match", command::Kind::FindPrevious)),
        find_button(any, FindMessage::Kind::Next, "\u2193", with_shortcut("Next Match", command::Kind::FindNext)), std::move(close))
                   .spacing(2)
                   .align_y(kit::Alignment::Center);
    return container(std::move(bar)).padding(4).style(ui::style::popup);
}

}
