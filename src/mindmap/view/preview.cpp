// The read-only card beside a node whose linked note was loaded: the note's
// title and todo count, its first blocks as single lines by kind, placed below
// the node in the upper part of the pane and above it lower down. It never takes
// the pointer: presses and hovering reach the canvas beneath it.

#include "ui/clip.hpp"
#include "ui/icons.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/mouse_area.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/text.hpp"
#include "mindmap/view/parts.hpp"
#include "mindmap/view/preview_digest.hpp"
#include "ui/style.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace mindmap::view {

namespace {

using namespace kit::widget;
using note::doc::BlockKind;
using theme::ColorRole;
using theme::role;

// Used for the card's layout and for the clamp in card_place, which must agree for the card to
// stay within the right edge. It is not scaled by the zoom.
constexpr float CARD_WIDTH = 320;
// The space between node and card, and also the least space kept at the pane's left edge.
constexpr float GAP = 8;

text::LineHeight lines(float factor) { return text::LineHeight::relative(factor); }

text::FontDescriptor semibold()
{
    text::FontDescriptor f;
    f.weight = text::WEIGHT_SEMIBOLD;
    return f;
}

// Takes the full width left in its row and may break inside a word, so a long unbroken string
// still fits the card. Without a font, the default descriptor is used.
kit::Element body_text(std::string text, ColorRole colour, float size = 13, std::optional<text::FontDescriptor> font = std::nullopt)
{
    return kit::widget::text(std::move(text))
        .size(size)
        .line_height(lines(1.35f))
        .color(role(colour))
        .wrapping(text::Wrap::WordOrGlyph)
        .width(kit::Fill)
        .font(font.value_or(text::FontDescriptor {}));
}

// Sets no width, unlike body_text, so a marker takes only the room it needs and the line's text
// gets the rest.
kit::Element marker_text(std::string text)
{
    return kit::widget::text(std::move(text)).size(13).line_height(lines(1.3f)).color(role(ColorRole::Muted));
}

// Starts from plain text without a marker and lets the block's kind replace either one. Paragraphs
// and dividers keep the starting form.
kit::Element line_view(PreviewLine const& line)
{
    using Tag = BlockKind::Tag;
    std::optional<kit::Element> marker;
    kit::Element text = body_text(line.text, ColorRole::Text);
    switch (line.kind.tag) {
    case Tag::Heading:
        text = body_text(line.text, ColorRole::Text, line.kind.level == 1 ? 15 : 14, semibold());
        break;
    case Tag::Bullet:
        marker = marker_text("•");
        break;
    case Tag::Numbered:
        // The number comes from the block itself; lines are not counted here, so a list that
        // starts at 4 shows "4.".
        marker = marker_text(fmt::format("{}.", line.kind.start));
        break;
    case Tag::Todo:
        if (line.kind.checked) {
            marker = kit::widget::text(std::string(ui::icons::glyph(Icon::Check))).size(12).line_height(lines(1.0f)).font(ui::icons::FONT).color(role(ColorRole::Muted));
            text = body_text(line.text, ColorRole::Muted);
        } else {
            marker = container(space(kit::Length(11), kit::Length(11))).style([](kit::Theme const&) {
                kit::widget::Container::Style s;
                s.border = { .color = role(ColorRole::Muted), .width = 1, .radius = kit::Radius(3) };
                return s;
            });
        }
        break;
    case Tag::Quote:
    case Tag::Code:
    case Tag::Raw:
        text = body_text(line.text, ColorRole::Muted);
        break;
    case Tag::Paragraph:
    case Tag::Divider:
        break;
    }
    // The fourth padding value is the left one: each level of depth indents by 14, so depth 2
    // starts at 28.
    auto r = row().spacing(6).align_y(kit::Alignment::Start).padding({ 0, 0, 0, float(line.depth) * 14 }).width(kit::Fill);
    if (marker)
        r.push_back(std::move(*marker));
    return std::move(r).push(std::move(text));
}

}

std::optional<kit::Element> preview_card(editor::MapEditor const& editor)
{
    auto const& state = editor.note_preview;
    // The preview is dereferenced below, so the phase alone is not enough.
    if (state.phase != editor::NotePreviewState::Phase::Shown || !state.preview)
        return std::nullopt;
    auto const* box = editor.shown_boxes().find(state.node);
    if (!box)
        return std::nullopt;
    auto digest = preview_digest(*state.preview);
    if (!digest.title)
        return std::nullopt;

    auto header = row(kit::widget::text(std::string(ui::icons::glyph(Icon::Note))).size(14).line_height(lines(1.0f)).font(ui::icons::FONT).color(role(ColorRole::B2)),
        kit::widget::text(*digest.title).size(14).line_height(lines(1.3f)).font(semibold()).color(role(ColorRole::Text)))
                      .spacing(8)
                      .align_y(kit::Alignment::Center);
    if (digest.todos > 0)
        header.push_back(kit::widget::text(fmt::format("{}/{}", digest.done, digest.todos)).size(12).line_height(lines(1.3f)).color(role(ColorRole::Muted)));
    auto body = column().spacing(6).width(kit::Fill);
    if (digest.lines.empty())
        body.push_back(marker_text("Empty"));
    for (auto const& line : digest.lines)
        body.push_back(line_view(line));
    if (digest.truncated)
        body.push_back(marker_text("…"));
    auto card = container(column(std::move(header), std::move(body)).spacing(10).width(kit::Fill))
                    .width(kit::Length(CARD_WIDTH))
                    .padding({ 12, 14 })
                    .style(ui::style::opaque_popup);

    auto place = card_place(editor.camera, *box);
    // Only one vertical margin is set, and it must match the alignment below: top with Start for a
    // card under the node, bottom with End for one above it. The card can then grow away from the
    // node without its height being known.
    kit::Padding margin { place.below ? place.top : 0, 0, place.below ? 0 : place.bottom, place.left };
    auto layer = container(std::move(card))
                     .width(kit::Fill)
                     .height(kit::Fill)
                     .padding(margin)
                     .align_x(kit::Alignment::Start)
                     .align_y(place.below ? kit::Alignment::Start : kit::Alignment::End);
    // The layer fills the whole pane, so inert has to wrap all of it, not just the card, for the
    // canvas to keep its input.
    return kit::Element(ui::clip::Clip(inert(std::move(layer))));
}

// Turns the node's box from map to pane coordinates, with the camera's point at the pane's centre.
// With a height of 600, zoom 2 and a box 40 high starting 50 above the camera, top is 200 and
// bottom 280; as 280 is less than 360, the card goes below, at 288.
CardPlace card_place(editor::MapCamera const& camera, layout::NodeBox const& box)
{
    float w = camera.viewport_width, h = camera.viewport_height, z = camera.zoom;
    float top = (box.y - camera.y) * z + h / 2;
    float bottom = top + box.height * z;
    float left = (box.x - camera.x) * z + w / 2;
    CardPlace place;
    // The inner max keeps the upper limit from dropping under GAP in a narrow pane, as std::clamp
    // requires. A width of 300 would otherwise give -28.
    place.left = std::clamp(left, GAP, std::max(w - CARD_WIDTH - GAP, GAP));
    place.below = 0.6f * h > bottom;
    place.top = bottom + GAP;
    // Measured up from the pane's bottom edge. It stops at 0 when the node's top lies further than
    // GAP below that edge.
    place.bottom = std::max(h - top + GAP, 0.0f);
    return place;
}

}
