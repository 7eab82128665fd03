/*
 * Shows the chosen label or a placeholder beside an arrow, and opens a menu of the labels from the
 * field. The menu, the shaped paragraph and the measured width live together in the tree's state.
 * `layout` refreshes the paragraph there and `draw` only paints it, so a layout has to come before
 * the text can show. `update` toggles the menu on a left press, `overlay` turns that same menu
 * into the floating list, and `status` reads it, so the field's look follows the menu.
 */
#include "kit/widget/pick_list.hpp"

#include "kit/overlay.hpp"
#include "kit/path.hpp"
#include "kit/renderer.hpp"
#include "kit/shell.hpp"
#include "kit/text_draw.hpp"
#include "kit/widget/container.hpp"
#include "text/font_system.hpp"

#include <algorithm>

namespace kit::widget {

namespace {

struct PickState {
    Menu menu;
    // The field's shaped text and what it was made from.
    std::string shown;
    float size { 0 };
    text::FontDescriptor font;
    // The font system's version when the paragraph was made; once the two differ, `layout` shapes
    // again.
    std::uint32_t font_version { 0 };
    text::SharedParagraph paragraph;
    // The widest label, for a field that shrinks to its options.
    std::vector<std::string> measured;
    float widest { 0 };
    std::optional<PickList::Status> last_status;
};

// Shapes each label in turn, which is why `layout` keeps the result instead of asking on each
// pass. An empty list gives 0.
float widest_label(std::vector<std::string> const& labels, text::ParagraphSettings const& settings)
{
    float widest = 0;
    for (auto const& label : labels)
        widest = std::max(widest, text::Paragraph::make(label, settings)->width());
    return widest;
}

// The arrow's box: as wide as the text is high, at the right inside the padding.
Rectangle handle_box(Rectangle bounds, Padding padding, float text_size)
{
    // A field from x 0 to 126 with 10 of right padding and text size 16 has its arrow box from 100
    // to 116.
    return { bounds.right() - padding.right - text_size, bounds.y, text_size, bounds.height };
}

}

PickList::Style PickList::standard(Theme const& theme, Status status)
{
    auto const& e = theme.extended();
    Style style {
        .text = theme.palette().text,
        .placeholder = e.background.strong.color,
        .handle = theme.palette().text,
        .background = e.background.base.color,
        .border = { .color = e.background.strong.color, .width = 1, .radius = Radius(2) },
    };
    // An open field keeps the hovered border, even when the pointer has moved off it.
    switch (status) {
    case Status::Active:
        break;
    case Status::Hovered:
    case Status::Opened:
        style.border.color = theme.palette().primary;
        break;
    }
    return style;
}

Menu::Style PickList::standard_menu(Theme const& theme)
{
    auto const& e = theme.extended();
    return {
        .background = e.background.base.color,
        .border = { .color = e.background.strong.color, .width = 1, .radius = Radius(0) },
        .text = theme.palette().text,
        .highlighted_text = e.primary.strong.text,
        .highlighted_background = e.primary.strong.color,
        .shadow = {},
    };
}

Tag PickList::tag() const
{
    return tag_of<PickState>();
}

State PickList::state() const
{
    return State::make<PickState>();
}

std::string const& PickList::shown_text() const
{
    // An index past the end counts as no selection: with three labels, index 3 shows the
    // placeholder. The reference points into this widget, so it must not be kept beyond it.
    if (m_selected && *m_selected < m_labels.size())
        return m_labels[*m_selected];
    return m_placeholder;
}

text::ParagraphSettings PickList::settings() const
{
    text::ParagraphSettings s;
    s.size = m_text_size;
    s.line_height = m_line_height;
    s.font = m_font;
    s.wrap = text::Wrap::None;
    return s;
}

layout::Node PickList::layout(Tree& tree, Limits const& limits) const
{
    auto& state = tree.state_as<PickState>();
    std::uint32_t const version = text::font_system().version();
    std::string const& shown = shown_text();
    // The missing paragraph is tested first, for a fresh state that has shaped nothing yet.
    if (!state.paragraph || state.shown != shown || state.size != m_text_size || !(state.font == m_font) || state.font_version != version) {
        state.paragraph = text::Paragraph::make(shown, settings());
        state.shown = shown;
        state.size = m_text_size;
        state.font = m_font;
        state.font_version = version;
        // The labels may be unchanged while the font or size is not, and comparing them alone
        // would miss that. Emptying the list makes the comparison below fail, so a shrinking field
        // measures its labels again.
        state.measured.clear();
    }
    // Only a shrinking width needs the widest label, so other fields skip shaping all their
    // options.
    if (m_width.kind == Length::Kind::Shrink && state.measured != m_labels) {
        state.widest = widest_label(m_labels, settings());
        state.measured = m_labels;
    }
    float const line = m_line_height.pixels(m_text_size);
    // The left padding counts twice, the second time as the gap between text and arrow. With a
    // widest label of 80, 10 of padding on each side and text size 16, the width is 80 + 10 + 16 +
    // 20 = 126. `draw` then finds the arrow at 100 and leaves 100 - 10 - 10 = 80 for the text, so
    // the two sums must change together.
    Size const intrinsic { state.widest + m_padding.left + m_text_size + m_padding.horizontal(), line + m_padding.vertical() };
    return layout::Node(limits.width(m_width).height(Shrink).resolve(m_width, Shrink, intrinsic));
}

PickList::Status PickList::status(Tree const& tree, Layout layout, Cursor cursor) const
{
    if (tree.state_as<PickState>().menu.is_open())
        return Status::Opened;
    return cursor.is_over(layout.bounds()) ? Status::Hovered : Status::Active;
}

void PickList::draw(Tree const& tree, Renderer& renderer, Theme const& theme, kit::Style const&, Layout layout, Cursor cursor,
    Rectangle const& viewport) const
{
    auto const& state = tree.state_as<PickState>();
    Rectangle const bounds = layout.bounds();
    Style const style = m_style(theme, status(tree, layout, cursor));
    draw_background(renderer, bounds, { std::nullopt, style.background, style.border, {} });
    Rectangle const handle = handle_box(bounds, m_padding, m_text_size);
    if (state.paragraph) {
        // A field too narrow for its padding and arrow gets a text box of width 0, not a negative
        // one.
        Rectangle const text_box { bounds.x + m_padding.left, bounds.y, std::max(0.0f, handle.x - m_padding.left - bounds.x - m_padding.left), bounds.height };
        Rectangle clip;
        if (text_box.intersection(viewport, clip)) {
            // Must stay the opposite of the test in `shown_text`, or the text would take the wrong
            // colour.
            bool const is_placeholder = !(m_selected && *m_selected < m_labels.size());
            Point const origin { text_box.x, bounds.y + (bounds.height - state.paragraph->height()) / 2 };
            draw_paragraph(renderer, state.paragraph, origin, is_placeholder ? style.placeholder : style.text, clip);
        }
    }
    // A small downward triangle, half the text size wide.
    Point const c = handle.center();
    // Text size 16 gives half = 4: a triangle 8 wide and 4 high around the centre of the arrow
    // box.
    float const half = m_text_size / 4;
    renderer.fill_path(Path().move_to({ c.x - half, c.y - half / 2 }).line_to({ c.x + half, c.y - half / 2 }).line_to({ c.x, c.y + half / 2 }).close(), style.handle);
}

void PickList::update(Tree& tree, Event const& event, Layout layout, Cursor cursor, Shell& shell, Rectangle const&)
{
    auto& state = tree.state_as<PickState>();
    if (auto const* press = std::get_if<mouse::ButtonPressed>(&event); press && press->button == mouse::Button::Left) {
        if (m_on_select && cursor.is_over(layout.bounds())) {
            // A press on the field while its menu is open closes it. The selected index goes to
            // `open`, so the menu knows the current choice.
            if (state.menu.is_open())
                state.menu.close();
            else
                state.menu.open(m_selected);
            shell.capture_event();
        }
    }
    // Read after the press is handled, so opening or closing the menu asks for its redraw within
    // the same event. The stored status starts empty, so the first event asks for one too.
    Status const now = status(tree, layout, cursor);
    if (state.last_status != now) {
        state.last_status = now;
        shell.request_redraw();
    }
}

Interaction PickList::mouse_interaction(Tree const&, Layout layout, Cursor cursor, Rectangle const&) const
{
    if (!cursor.is_over(layout.bounds()))
        return Interaction::None;
    return m_on_select ? Interaction::Pointer : Interaction::Idle;
}

std::unique_ptr<Overlay> PickList::overlay(Tree& tree, Layout layout, Vector translation)
{
    if (!m_on_select)
        return nullptr;
    // The menu is anchored to the field's bounds after the translation, and is given the field's
    // width.
    Rectangle const anchor = layout.bounds().translated(translation);
    return tree.state_as<PickState>().menu.overlay(anchor, anchor.width, { m_labels, m_text_size, m_line_height, m_font, m_padding }, m_menu_style, m_on_select);
}

}
