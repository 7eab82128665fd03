/*
 * Draws a command palette from its current state and turns clicks, typing and scrolling into
 * palette messages for one pane address. palette_layer sets a framed box over a scrim and stacks
 * search_input above view, which lays out the rows from first_visible on with their headings, an
 * empty-state text or a scroll indicator. Nothing here changes the palette: it is taken by const
 * reference, and every event leaves through publish. Row numbers index palette.rows, whose values
 * in turn index palette.entries, so the two must agree when view runs.
 */
#include "app/command_palette/view.hpp"

#include "app/command_palette/model/message.hpp"
#include "app/base/msg/pane.hpp"
#include "app/base/view_parts.hpp"
#include "app/sidebar/model/document_label.hpp"
#include "unicode/chars.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/mouse_area.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/stack.hpp"
#include "kit/widget/text.hpp"
#include "kit/widget/text_input.hpp"
#include "mindmap/editor/message.hpp"
#include "ui/icons.hpp"
#include "ui/style.hpp"
#include "ui/unsaved_dot.hpp"

namespace app::command_palette {

namespace {

using namespace kit::widget;
using theme::ColorRole;
using view_parts::role;

// The thumb's share of the track is the number of rows on show, so it can be weighed directly
// against the counts of rows above and below.
constexpr float THUMB_PORTION = VISIBLE_ROWS;

// Wraps a palette message as an event of the addressed pane. The message sits behind a shared
// pointer to const, so copies of the event share one message that nobody can alter.
kit::AnyMessage publish(PaneAddress address, PaletteMessage message)
{
    auto palette = PaneEvent::Palette { std::make_shared<PaletteMessage const>(std::move(message)) };
    return kit::AnyMessage(Message(msg::Pane::of(address, { std::move(palette) })));
}

text::LineHeight relative(float factor)
{
    return text::LineHeight::relative(factor);
}

// An icon drawn as a character of the icon font. An icon without a tint of its own falls back to
// the muted colour.
kit::Element glyph_text(Icon icon, float size)
{
    return kit::widget::text(std::string(ui::icons::glyph(icon)))
        .font(ui::icons::FONT)
        .size(size)
        .line_height(relative(1.0f))
        .shaping(text::Shaping::Basic)
        .color(ui::icons::tint(icon).value_or(role(ColorRole::Muted)));
}

Icon section_icon(SectionKind kind)
{
    switch (kind) {
    case SectionKind::RecentDocuments:
        return Icon::Recent;
    case SectionKind::AllDocuments:
        return Icon::Folder;
    case SectionKind::InContents:
        break;
    }
    // Hits in contents leave the switch by break and get the bullet list; the return also covers a
    // value outside the cases.
    return Icon::BulletList;
}

// The chooser gets larger captions and icons than the other modes; the paddings are the same for
// both.
kit::Element heading(SectionKind kind, bool chooser)
{
    auto const icon = section_icon(kind);
    auto caption = kit::widget::text(std::string(section_caption(kind)))
                       .font(view_parts::inter(text::WEIGHT_SEMIBOLD))
                       .size(chooser ? 14 : 11)
                       .line_height(relative(1.3f))
                       .color(role(ColorRole::Muted));
    return container(row(glyph_text(icon, chooser ? 15 : 12), std::move(caption)).spacing(8).align_y(kit::Alignment::Center))
        .padding({ 6, 10, 6, 10 });
}

// Cuts the snippet into alternating plain and highlighted spans, with `at` marking the end of what
// is already emitted. For a 10-byte text with highlights 3 to 5 and 4 to 8, the spans are 0 to 3
// plain, 3 to 5 highlighted and 5 to 10 plain; the second range is dropped because it starts
// before 5.
kit::Element snippet_text(library::search::Snippet const& snippet)
{
    std::vector<Span> spans;
    std::size_t at = 0;
    auto plain = [&](std::size_t end) {
        if (end > at)
            spans.push_back({ snippet.text.substr(at, end - at) });
    };
    for (auto const& range : snippet.highlights) {
        // Both ends are clamped to the text and the end is never before the start, so substr can't
        // throw and the length can't wrap around.
        auto const start = std::min<std::size_t>(range.start, snippet.text.size());
        auto const end = std::min<std::size_t>(std::max<std::size_t>(range.end, start), snippet.text.size());
        // A range that starts inside text already emitted is skipped whole, otherwise those bytes
        // would appear twice. Ranges therefore need to come in ascending order to be shown.
        if (start < at)
            continue;
        plain(start);
        Span matched { snippet.text.substr(start, end - start) };
        matched.weight = text::WEIGHT_SEMIBOLD;
        matched.color = role(ColorRole::Text);
        spans.push_back(std::move(matched));
        at = end;
    }
    plain(snippet.text.size());
    return rich_text(std::move(spans)).size(12).line_height(relative(1.3f)).color(role(ColorRole::Muted));
}

// The entry opens a document that has unsaved changes: a document's row or a hit in it.
bool opens_unsaved(PaletteEntry const& entry, sidebar::UnsavedDocuments const& unsaved)
{
    if (auto const* open = std::get_if<OpenDocument>(&entry.action))
        return sidebar::is_unsaved(unsaved, open->path);
    if (auto const* hit = std::get_if<OpenHit>(&entry.action))
        return sidebar::is_unsaved(unsaved, hit->path);
    // Entries with any other action, such as a plain command, never carry the dot.
    return false;
}

// One row as a button. Its number counts through all of palette.rows, not from the first visible
// one, and goes into the message, so a press submits the right row even when the list is scrolled.
kit::Element entry_row(PaletteEntry const& entry, std::size_t row_number, bool selected, bool unsaved, PaneAddress address)
{
    // An entry without an icon gets an empty square of the same 14 units, which keeps the titles
    // aligned.
    kit::Element icon = entry.icon ? glyph_text(*entry.icon, 14) : kit::Element(space(kit::Length(14), kit::Length(14)));
    kit::Element detail = kit::widget::text(entry.detail).size(12).line_height(relative(1.3f)).color(role(ColorRole::Comment));
    // The dot stands just before the detail, as in the sidebar's rows.
    if (unsaved)
        detail = row(ui::unsaved_dot(), std::move(detail)).spacing(6).align_y(kit::Alignment::Center);
    auto line = row(std::move(icon), kit::widget::text(entry.title).size(13).line_height(relative(1.3f)), std::move(detail))
                    .spacing(10)
                    .align_y(kit::Alignment::Center);
    kit::Element content = std::move(line);
    if (entry.snippet)
        content = column(std::move(content), snippet_text(*entry.snippet)).spacing(3);
    return button(std::move(content))
        .width(kit::Fill)
        .padding({ 5, 10, 5, 10 })
        .style([selected](kit::Theme const& theme, Button::Status status) { return row_style(theme, status, selected); })
        .on_press(publish(address, PaletteMessage::submit_row(row_number)));
}

// Called when there are no rows. If entries exist, the query has filtered them all out, so it says
// there are no matches; the notebook search says so even without entries. Otherwise the text names
// what the mode would have listed.
std::string_view empty_text(CommandPalette const& palette)
{
    if (!palette.entries.empty() || palette.in_mode(PaletteMode::Tag::SearchNotebooks))
        return "No matches";
    if (palette.in_mode(PaletteMode::Tag::NewJournalEntry) || palette.in_mode(PaletteMode::Tag::PickJournalFolder))
        return "No folders yet";
    return "No maps or notes yet";
}

// Splits the track's height into portions for the rows above, on show and below. With 25 rows, 10
// on show and first_visible at 5, the portions are 5, 10 and 10. first_visible must not exceed the
// number of rows, since the subtraction is unsigned.
kit::Element scroll_indicator(CommandPalette const& palette)
{
    auto const rows = palette.rows.size();
    auto bar = column().width(kit::Length(4)).height(kit::Fill);
    // Here and below the thumb a spacer is added only for a count above zero, so at either end the
    // thumb touches the end of the track.
    if (palette.first_visible > 0)
        bar.push_back(space(kit::Fill, kit::fill_portion(static_cast<std::uint16_t>(palette.first_visible))));
    bar.push_back(container(space(kit::Fill, kit::Fill)).width(kit::Fill).height(kit::fill_portion(static_cast<std::uint16_t>(THUMB_PORTION))).style(scroll_thumb_style));
    if (auto const below = rows - palette.first_visible - std::min(rows - palette.first_visible, VISIBLE_ROWS); below > 0)
        bar.push_back(space(kit::Fill, kit::fill_portion(static_cast<std::uint16_t>(below))));
    return container(std::move(bar)).height(kit::Fill).padding({ 6, 1, 6, 1 }).style(scroll_track_style);
}

}

// The field shows palette.query rather than text of its own, so typed text appears once the query
// message has updated the palette. Submitting names no row, unlike a press on one.
kit::Element search_input(CommandPalette const& palette, PaneAddress address)
{
    return text_input(std::string(palette.mode.placeholder()), palette.query)
        .id(palette.input)
        .size(15)
        .padding({ 12, 14, 12, 14 })
        .width(kit::Fill)
        .style(ui::style::bare_text_input)
        .on_input([address](std::string text) { return publish(address, PaletteMessage::query(std::move(text))); })
        .on_submit(publish(address, PaletteMessage::of(PaletteMessage::Tag::Submit)));
}

kit::Element view(CommandPalette const& palette, PaneAddress address, sidebar::UnsavedDocuments const& unsaved)
{
    bool const chooser = palette.in_mode(PaletteMode::Tag::Chooser);
    auto list = column().width(kit::Fill);
    // The end is clamped to the row count, so a short list or its last stretch draws fewer rows.
    auto const end = std::min(palette.rows.size(), palette.first_visible + VISIBLE_ROWS);
    for (auto r = palette.first_visible; r < end; ++r) {
        // A section's heading goes above its first row only, so it scrolls away with that row
        // while later rows of the section stay on show.
        auto section = std::find_if(palette.sections.begin(), palette.sections.end(), [r](PaletteSection const& s) { return s.row == r; });
        if (section != palette.sections.end())
            list.push_back(heading(section->kind, chooser));
        auto const& entry = palette.entries[palette.rows[r]];
        list.push_back(entry_row(entry, r, r == palette.selected, opens_unsaved(entry, unsaved), address));
    }
    if (palette.rows.empty())
        list.push_back(container(kit::widget::text(std::string(empty_text(palette))).size(13).line_height(relative(1.3f)).color(role(ColorRole::Comment)))
                .padding({ 6, 10, 6, 10 }));
    kit::Element body = std::move(list);
    if (palette.rows.size() > VISIBLE_ROWS)
        body = row(std::move(body), scroll_indicator(palette)).width(kit::Fill);
    // The scroll message carries the vertical delta and whether it counts lines, as the receiver
    // needs the unit to turn it into rows.
    return mouse_area(std::move(body)).on_scroll([address](kit::core::mouse::ScrollDelta delta) {
        bool const lines = delta.unit == kit::core::mouse::ScrollUnit::Lines;
        return publish(address, PaletteMessage::scrolled({ delta.y, lines }));
    });
}

// The scrim is the lower layer and sends Close when pressed; the box lies above it, 72 units from
// the top.
kit::Element palette_layer(CommandPalette const& palette, PaneAddress address, sidebar::UnsavedDocuments const& unsaved)
{
    auto column_box = column(search_input(palette, address)).width(kit::Fill);
    // The notebook search shows its rows only once a query is typed.
    if (!palette.in_mode(PaletteMode::Tag::SearchNotebooks) || !unicode::chars::trim(palette.query).empty()) {
        column_box.push_back(container(space(kit::Fill, kit::Length(1))).width(kit::Fill).height(kit::Length(1)).style([](kit::Theme const&) {
            Container::Style s;
            s.background = role(ColorRole::SurfaceHi);
            return s;
        }));
        column_box.push_back(view(palette, address, unsaved));
    }
    auto framed = container(std::move(column_box)).width(kit::Length(560)).style(ui::style::opaque_popup);
    auto scrim = mouse_area(container(space(kit::Fill, kit::Fill)).width(kit::Fill).height(kit::Fill).style(ui::style::scrim)).on_press(publish(address, PaletteMessage::of(PaletteMessage::Tag::Close)));
    kit::Padding above;
    above.top = 72;
    // Opaque keeps presses on the box from reaching the scrim, which would close the palette.
    auto placed = container(opaque(std::move(framed))).width(kit::Fill).align_x(kit::Alignment::Center).padding(above);
    return stack(std::move(scrim), std::move(placed)).width(kit::Fill).height(kit::Fill);
}

// Selection wins over hovering, so the selected row looks the same under the pointer. The colour
// set here serves the row's title, which sets none itself, while detail and snippet choose their
// own.
Button::Style row_style(kit::Theme const&, Button::Status status, bool selected)
{
    Button::Style s;
    s.border.radius = kit::Radius(6);
    if (selected) {
        s.background = role(ColorRole::Selection);
        s.text_color = role(ColorRole::Text);
    } else if (status == Button::Status::Hovered) {
        s.background = role(ColorRole::SurfaceHi);
        s.text_color = role(ColorRole::Text);
    } else {
        s.text_color = role(ColorRole::Muted);
    }
    return s;
}

Container::Style scroll_track_style(kit::Theme const& theme)
{
    Container::Style s;
    s.background = theme.extended().background.weak.color;
    s.border.radius = kit::Radius(2);
    return s;
}

Container::Style scroll_thumb_style(kit::Theme const& theme)
{
    Container::Style s;
    s.background = theme.extended().background.strongest.color;
    s.border.radius = kit::Radius(2);
    return s;
}

}
