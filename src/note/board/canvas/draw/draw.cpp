/*
 * Paints the board for one frame from a finished layout and the widget's state, changing neither.
 * BoardCanvas::draw checks that a held press still matches the layout, sets up the clip layer and
 * scroll offset, then hands over to draw_board. That asks plan for the items, places each at its
 * eased position, and calls the column and card painters. Leaving cards, the colour picker and the
 * dragged item follow in that order, so later ones cover earlier ones. Positions here are in board
 * coordinates, and opacity is passed down as a factor that each painter multiplies into its
 * colours.
 */
#include "note/board/canvas/draw/draw.hpp"

#include "kit/frame.hpp"
#include "kit/renderer.hpp"
#include "kit/text_draw.hpp"
#include "text/paragraph.hpp"
#include "theme/theme.hpp"
#include "ui/check.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace note::board::canvas::draw {

namespace L = note::board::layout;
using theme::ColorRole;
using Kind = BoardHit::Kind;
using kit::Color;
using kit::Rectangle;

namespace {

// Durations are in seconds, matching what seconds() returns; LIFT is the extra scale of a dragged
// item, so 0.035 draws it at 103.5% of its size.
constexpr double APPEAR_TIME = 0.18;
constexpr double LIFT_TIME = 0.12;
constexpr float LIFT = 0.035f;
constexpr double CHECKING = 0.34;
constexpr double UNCHECKING = 0.2;

theme::Palette const& palette() { return theme::current_palette(); }
// Multiplies the alpha the colour already has instead of replacing it: a colour at 0.5 faded by
// 0.5 ends at 0.25.
Color alpha(Color c, float a) { return c.with_alpha(c.a * a); }
// The enum's numeric value is the palette index, and the picker's swatches rely on the same order.
Color branch(ColumnColor c) { return palette().branch(static_cast<std::size_t>(c)); }

// Negative when `to` lies before `from`; the leaving cards test for that, the other callers clamp
// only the upper end.
double seconds(Instant from, Instant to) { return std::chrono::duration<double>(to - from).count(); }

// The opacity scales the shadow too, so it fades together with the card that casts it.
kit::Shadow board_shadow(float opacity)
{
    auto const colours = theme::board_colors(palette());
    bool const dark = theme::is_dark(palette());
    return { .color = alpha(colours.shadow, opacity), .offset = { 0, 1 }, .blur = dark ? 3.0f : 2.0f };
}

kit::Shadow lifted_shadow(float opacity) { return { .color = Color { 0, 0, 0, 0.28f * opacity }, .offset = { 0, 8 }, .blur = 18 }; }

void quad(kit::Renderer& r, Rectangle bounds, Color fill, float radius, Color border = {}, float border_width = 0, kit::Shadow shadow = {})
{
    kit::Quad q;
    q.bounds = bounds;
    q.border = { .color = border, .width = border_width, .radius = kit::Radius(radius) };
    q.shadow = shadow;
    q.snap = true;
    r.fill_quad(q, fill);
}

// A square quad whose corner radius is half its side, so it renders as a disc around the given
// centre.
void circle(kit::Renderer& r, float cx, float cy, float radius, Color fill, Color border = {}, float width = 0)
{
    quad(r, { cx - radius, cy - radius, 2 * radius, 2 * radius }, fill, radius, border, width);
}

// An outline only: what lies beneath shows through its middle.
void ring(kit::Renderer& r, float cx, float cy, float radius, Color colour, float width)
{
    // The fill is fully transparent, which leaves just the border visible.
    circle(r, cx, cy, radius, Color { 0, 0, 0, 0 }, colour, width);
}

void text(kit::Renderer& r, L::TextRef const& laid, float x, float y, Color colour)
{
    // An absent text or one without a paragraph draws nothing, so callers may pass optional parts
    // such as a title unchecked; those that read its width or height must test it first.
    if (!laid || !laid->paragraph)
        return;
    kit::draw_paragraph(r, laid->paragraph, { x, y }, colour, r.current_clip());
}

// Strict comparisons: rectangles that merely share an edge do not overlap, so an item ending at x
// = 100 is skipped when the view starts at 100.
bool overlaps(Rectangle const& a, Rectangle const& b) { return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height; }

// Compares kind and index but not the row or the colour, so task checkboxes and picker swatches
// make their own, finer test.
bool hover_is(Scene const& s, Kind kind, std::size_t index) { return s.state.hover && s.state.hover->kind == kind && s.state.hover->index == index; }

std::optional<ColumnColor> shown_colour(Scene const& s, std::size_t column)
{
    L::ColumnLayout const& c = s.canvas.board_layout->columns[column];
    // While a column is being named its pending colour wins, even when that is empty: an empty
    // pending colour means "no colour", not "use the stored one".
    if (s.canvas.edit_color && s.canvas.edit_color->first == c.id)
        return s.canvas.edit_color->second;
    return c.colour;
}

bool is_selected(Scene const& s, std::uint64_t id)
{
    return std::find(s.canvas.selection.begin(), s.canvas.selection.end(), id) != s.canvas.selection.end();
}

// The chip's x and y are relative to (cx, cy), the origin of the card's text. `colour` tints the
// pill at strength `share`, while `ink` paints the icon and label; both start neutral and change
// just for the statuses below.
void draw_chip(kit::Renderer& r, Scene const& s, L::ChipLayout const& chip, float cx, float cy, float o)
{
    Color colour = role(ColorRole::Text);
    float share = 0.09f;
    Color ink = role(ColorRole::Muted);
    if (chip.kind == L::ChipKind::Due) {
        // The status number is read as a DueStatus for due chips alone; for a task chip the value
        // 1 selects the accent look.
        switch (static_cast<L::DueStatus>(chip.status)) {
        case L::DueStatus::Overdue:
            colour = ink = role(ColorRole::Error);
            share = 0.18f;
            break;
        case L::DueStatus::Today:
            colour = ink = role(ColorRole::B3);
            share = 0.22f;
            break;
        case L::DueStatus::Soon:
            colour = ink = role(ColorRole::B3);
            share = 0.12f;
            break;
        // Keeps the neutral colours set above.
        case L::DueStatus::Later:
            break;
        }
    } else if (chip.kind == L::ChipKind::Tasks && chip.status == 1) {
        colour = ink = role(ColorRole::Accent);
        share = 0.15f;
    }
    Rectangle const pill { cx + chip.x, cy + chip.y, chip.width, chip.height };
    // Tint strength and card opacity multiply: an overdue chip on a half-faded card is filled at
    // 0.18 * 0.5 = 0.09. Half the height as radius gives round ends.
    quad(r, pill, alpha(colour, share * o), chip.height / 2);
    float text_x = pill.x + 7;
    if (chip.kind == L::ChipKind::Tasks) {
        auto const& icon = s.canvas.board_layout->checklist_icon_text;
        if (icon)
            text(r, icon, text_x, pill.y + (pill.height - icon->height) / 2, alpha(ink, o));
        // The room for the icon is kept even when no icon text is laid out, so the label does not
        // move.
        text_x = pill.x + 22;
    }
    if (chip.text)
        text(r, chip.text, text_x, pill.y + (pill.height - chip.text->height) / 2, alpha(ink, o));
}

}

// Serves the card's own box and its task rows alike; `block` is the id that ties a box to the
// running check animation. The animated path draws box and tick through ui::check, the plain path
// draws a quad and adds the tick itself.
void draw_card_checkbox(kit::Renderer& r, Scene const& s, std::uint64_t block, Rectangle rect, bool checked, bool hovered, float o)
{
    auto const& anim = s.state.check_animation;
    // A card that is still fading takes the plain path, because the animated drawing is given no
    // opacity.
    if (o >= 1 && anim && anim->block == block && s.state.now) {
        // Checking and unchecking run at different speeds: after 0.17 s a check is at 0.5 and an
        // uncheck at 0.85. Past the end the value is held at 1, so an animation record left in the
        // state shows the finished box.
        double const progress = seconds(anim->at, *s.state.now) / (checked ? CHECKING : UNCHECKING);
        // The frame is 8 larger than the box and drawn 4 up and left, so the box at (4, 4) lands
        // exactly on `rect` with a margin of 4 on each side for strokes that reach past it.
        kit::Frame frame({ rect.width + 8, rect.height + 8 });
        ui::check::draw_checkbox(frame, { 4, 4, rect.width, rect.height }, checked, static_cast<float>(std::min(1.0, progress)), hovered);
        r.draw_geometry(std::move(frame).into_geometry(), { rect.x - 4, rect.y - 4 });
        return;
    }
    Color const border = (checked || hovered) ? role(ColorRole::Accent) : role(ColorRole::Comment);
    quad(r, rect, checked ? alpha(role(ColorRole::Accent), o) : Color { 0, 0, 0, 0 }, 4, alpha(border, o), 1.5f);
    // The tick's colour carries no opacity, so it waits until the card is fully opaque; until then
    // a checked box shows as a fading filled square.
    if (checked && o >= 1) {
        kit::Frame frame({ rect.width + 4, rect.height + 4 });
        ui::check::draw_tick(frame, { 0, 0, rect.width + 4, rect.height + 4 }, 1, role(ColorRole::Bg));
        r.draw_geometry(std::move(frame).into_geometry(), { rect.x - 2, rect.y - 2 });
    }
}

// Draws a card at any rectangle: in its column, fading out, or under the pointer. The look decides
// what may react: without `interactive` there is no selection or hover, and without an index no
// checkbox or toggle can match the hover.
void draw_card(kit::Renderer& r, Scene const& s, L::CardLayout const& card, Rectangle rect, CardLook const& look)
{
    float const o = look.opacity;
    auto const colours = theme::board_colors(palette());
    bool const selected = look.interactive && is_selected(s, card.id);
    Color const accent = role(ColorRole::Accent);
    Color const tint = look.colour ? branch(*look.colour) : accent;
    Color border = colours.edge;
    float width = 1;
    kit::Shadow shadow = board_shadow(o);
    // Selection outranks the drag and hover borders, but a selected card that is being dragged
    // still gets the lifted shadow.
    if (selected) {
        border = accent;
        width = 1.5f;
        if (look.ghost)
            shadow = lifted_shadow(o);
    } else if (look.ghost) {
        border = alpha(tint, 0.9f);
        shadow = lifted_shadow(o);
    } else if (look.hovered) {
        border = alpha(tint, 0.6f);
    }
    quad(r, rect, alpha(colours.card, o), 8, alpha(border, o), width, shadow);

    bool const has_box = card.has_checkbox();
    // With a checkbox the text starts at 36: 12 of padding, the 16 wide box and a gap of 8. Title,
    // details, tasks, toggle and chips share this left edge.
    float const cx = rect.x + (has_box ? 36 : 12);
    float const cy = rect.y + 11;
    bool const checked = card.checkbox == L::CardCheckbox::Checked;
    auto const index = look.index;
    if (has_box) {
        // Rounded to whole coordinates, as eased positions are often fractional.
        Rectangle const box { std::round(rect.x + 12), std::round(rect.y + 12.8f), 16, 16 };
        draw_card_checkbox(r, s, card.id, box, checked, look.interactive && index && hover_is(s, Kind::CardCheckbox, *index), o);
    }
    // An empty `editing` never equals an id, so the title is left out just while the in-place
    // editor covers it.
    if (s.canvas.editing != card.id)
        text(r, card.title, cx, cy, alpha(role(checked ? ColorRole::Muted : ColorRole::Text), o));
    if (card.details)
        text(r, card.details, cx, cy + card.details_top, alpha(role(ColorRole::Muted), o));
    for (std::size_t t = 0; t < card.tasks.size(); ++t) {
        L::TaskRowLayout const& row = card.tasks[t];
        // The hovered task must match both the card index and the row, or the same row would light
        // up on other cards.
        bool const hovered = look.interactive && index && s.state.hover && s.state.hover->kind == Kind::TaskCheckbox
            && s.state.hover->index == *index && s.state.hover->row == t;
        Rectangle const box { std::round(cx), std::round(cy + row.top + 2.1f), 14, 14 };
        // Passes the task's own block id, not the card's, so ticking one task animates that row
        // alone.
        draw_card_checkbox(r, s, row.block, box, row.checked, hovered, o);
        text(r, row.text, cx + 22, cy + row.top, alpha(role(row.checked ? ColorRole::Muted : ColorRole::Text), o));
    }
    if (card.toggle) {
        bool const hovered = look.interactive && index && hover_is(s, Kind::TaskToggle, *index);
        text(r, card.toggle, cx, cy + card.toggle_top, alpha(role(hovered ? ColorRole::Accent : ColorRole::Muted), o));
    }
    for (auto const& chip : card.chips)
        draw_chip(r, s, chip, cx, cy, o);
}

// Draws the panel, header and add-card row but not the cards, which the callers paint afterwards
// so that they lie on top.
void draw_column(kit::Renderer& r, Scene const& s, std::size_t column, Rectangle rect, bool dragged)
{
    L::ColumnLayout const& c = s.canvas.board_layout->columns[column];
    auto const colours = theme::board_colors(palette());
    auto const colour = shown_colour(s, column);
    Color fill = colours.column;
    if (colour)
        fill = fill.mix(branch(*colour), 0.06f);
    quad(r, rect, fill, 12, {}, 0, dragged ? lifted_shadow(1) : kit::Shadow {});
    float const x = rect.x;
    float const y = rect.y;
    if (c.titled) {
        bool const header_hovered = hover_is(s, Kind::ColumnHeader, column);
        bool const dot_hovered = hover_is(s, Kind::ColumnColorDot, column);
        // Compares an optional with an index, so a closed picker matches no column.
        bool const picker_open = s.canvas.picker(s.state) == column;
        if (header_hovered)
            quad(r, { x + 24, y + 6, 210, 32 }, alpha(role(ColorRole::Text), 0.05f), 6);
        float const radius = dot_hovered ? 5.5f : 4.5f;
        // A coloured column has its dot at all times; one without a colour shows a ring only while
        // the header or dot is hovered or its picker is open.
        if (colour)
            circle(r, x + 16, y + 22, radius, branch(*colour));
        else if (header_hovered || dot_hovered || picker_open)
            ring(r, x + 16, y + 22, radius, dot_hovered ? role(ColorRole::Muted) : alpha(role(ColorRole::Muted), 0.6f), 1.5f);
        if (s.canvas.editing != c.id)
            text(r, c.title, x + 30, y + 12.2f, role(ColorRole::Text));
        if (c.count_text) {
            // Right-aligned so the number ends at x + 256 whatever its width. For a width of 10
            // the text starts at x + 246 and the pill spans x + 240 to x + 262.
            float const tx = x + 256 - c.count_text->width;
            quad(r, { tx - 6, y + 13, c.count_text->width + 12, 18 }, alpha(role(ColorRole::Text), 0.07f), 9);
            text(r, c.count_text, tx, y + 22 - c.count_text->height / 2, role(ColorRole::Muted));
        }
    }
    // 42 is the 34 high row plus 8 of padding below it, the same sum draw_board adds when it works
    // out the column's height; change both together.
    float const row_y = rect.y + rect.height - 42;
    if (hover_is(s, Kind::AddCard, column))
        quad(r, { x + 8, row_y, 256, 34 }, alpha(role(ColorRole::Text), 0.06f), 8);
    auto const& add = s.canvas.board_layout->add_card_text;
    if (add)
        text(r, add, x + 20, row_y + 17 - add->height / 2, role(ColorRole::Muted));
}

// Expects the caller to have shifted the renderer by the scroll offset. Items are drawn in the
// order plan returns them, and the overlays come after that loop.
void draw_board(kit::Renderer& r, Scene const& s, Rectangle bounds)
{
    BoardLayout const& layout = *s.canvas.board_layout;
    BoardCanvasState const& state = s.state;
    auto const [sx, sy] = s.canvas.scroll;
    // The part of the board in view, in board coordinates: its corner is the scroll offset. Items
    // outside it are skipped below.
    Rectangle const visible { sx, sy, bounds.width, bounds.height };
    bool const column_drag = state.press.kind == BoardPress::Kind::Column && state.press.dragging;
    bool const card_drag = state.press.kind == BoardPress::Kind::Card && state.press.dragging;

    std::vector<Placed> const items = plan(layout, state);
    // Add-card rows are drawn by their columns, which follow them as they glide.
    std::vector<float> add_row_y(layout.columns.size(), 0);
    // A first pass collects the eased add-row positions, because a column needs its row's position
    // to know its height, wherever the row stands in the list.
    for (Placed const& item : items) {
        if (item.kind == ItemKind::AddCard)
            add_row_y[item.index] = animated_value(state, layout, item).y;
    }
    for (Placed const& item : items) {
        kit::Point const at = animated_value(state, layout, item);
        switch (item.kind) {
        case ItemKind::Lane: {
            L::LaneLayout const& lane = layout.lanes[item.index];
            if (!lane.title || s.canvas.editing == lane.id)
                break;
            Rectangle const area { at.x, at.y, lane.title->width, L::LANE_BAND };
            if (!overlaps(area, visible))
                break;
            Color const colour = lane.colour ? branch(*lane.colour) : role(ColorRole::Text);
            text(r, lane.title, at.x, at.y + (L::LANE_BAND - lane.title->height) / 2, colour);
            break;
        }
        case ItemKind::Column: {
            // The panel reaches from the column's eased top to 8 below its add row: a top at 100
            // and a row at 300 give 300 + 34 + 8 - 100 = 242. The floor of 44 keeps it from
            // collapsing in mid-glide.
            float const h = std::max(44.0f, add_row_y[item.index] + 34 + 8 - at.y);
            Rectangle const rect { at.x, at.y, L::COLUMN_WIDTH, h };
            if (!overlaps(rect, visible))
                break;
            // The dragged column leaves an outlined slot here; the column itself is painted last,
            // under the pointer.
            if (column_drag && state.press.index == item.index) {
                quad(r, rect, alpha(role(ColorRole::Accent), 0.08f), 12, alpha(role(ColorRole::Accent), 0.45f), 1.5f);
                break;
            }
            draw_column(r, s, item.index, rect, false);
            break;
        }
        case ItemKind::Card: {
            L::CardLayout const& card = layout.cards[item.index];
            // These cards travel with the lifted column and are drawn with it at the end; drawing
            // them here too would show them twice.
            if (column_drag && card.column == state.press.index)
                break;
            Rectangle rect { at.x, at.y, L::CARD_WIDTH, card.height };
            if (!overlaps(rect, visible))
                break;
            if (card_drag && item.placeholder) {
                quad(r, rect, alpha(role(ColorRole::Accent), 0.08f), 8, alpha(role(ColorRole::Accent), 0.45f), 1.5f);
                break;
            }
            float opacity = 1;
            auto const motion = state.motion.find({ ItemKind::Card, card.id });
            if (motion != state.motion.end() && motion->second.appeared && state.now) {
                // Eases out: halfway through, p = 0.5 gives e = 0.75, so the card is at 75%
                // opacity and 1.5 above its place. Once p reaches 1 both effects vanish, even if
                // `appeared` stays set.
                double const p = std::min(1.0, seconds(*motion->second.appeared, *state.now) / APPEAR_TIME);
                float const e = static_cast<float>(1 - (1 - p) * (1 - p));
                rect.y -= 6 * (1 - e);
                opacity = e;
            }
            // Hovering the task toggle is not counted, so the toggle changes colour without the
            // card's border doing so.
            bool const hovered = state.hover && state.hover->index == item.index
                && (state.hover->kind == Kind::CardCheckbox || state.hover->kind == Kind::TaskCheckbox || state.hover->kind == Kind::Card);
            draw_card(r, s, card, rect, { true, item.index, layout.columns[card.column].colour, opacity, hovered, false });
            break;
        }
        case ItemKind::AddColumn: {
            auto const& label = layout.add_column_text;
            if (!label)
                break;
            Rectangle const rect { at.x, at.y, L::COLUMN_WIDTH, 44 };
            if (!overlaps(rect, visible))
                break;
            bool const hovered = state.hover && state.hover->kind == Kind::AddColumn && state.hover->index == item.index;
            // The highlight hugs the label with 16 on each side, although the visibility test
            // above uses a full column's width.
            if (hovered)
                quad(r, { at.x, at.y, label->width + 32, 44 }, alpha(role(ColorRole::Text), 0.06f), 12);
            text(r, label, at.x + 16, at.y + 22 - label->height / 2, hovered ? role(ColorRole::Text) : alpha(role(ColorRole::Muted), 0.8f));
            break;
        }
        // Already drawn by draw_column; the position was used in the first pass.
        case ItemKind::AddCard:
            break;
        }
    }

    if (state.now) {
        // Cards on their way out are painted from the copy and rectangle kept in the layout, with
        // no index, so they react to neither hover nor selection.
        for (auto const& leaving : layout.leaving) {
            double const t = seconds(leaving.left, *state.now);
            // Skips those whose time is up and those whose start is later than this frame's clock.
            if (t >= std::chrono::duration<double>(L::LEAVING_TIME).count() || t < 0)
                continue;
            // Falls from 1 to 0 and is squared for the opacity, so at half time f = 0.5 and the
            // card is already down to 0.25.
            float const f = static_cast<float>(1 - t / std::chrono::duration<double>(L::LEAVING_TIME).count());
            draw_card(r, s, leaving.card, { leaving.rect.x, leaving.rect.y, leaving.rect.width, leaving.rect.height },
                { false, std::nullopt, leaving.colour, f * f, false, false });
        }
    }

    if (auto const picker = s.canvas.picker(state)) {
        L::ColumnLayout const& c = layout.columns[*picker];
        L::LaneLayout const& lane = layout.lanes[c.lane];
        // Uses the column's place in the layout rather than its eased position, so the panel does
        // not glide along with a moving column.
        float const px = static_cast<float>(c.index_in_lane) * L::COLUMN_STRIDE + L::MARGIN + 8;
        float const py = lane.top + lane.band + 44 - 4;
        // A layer of its own: inside one layer text lies above every quad, and the
        // column's "+  Add a card" would show through the panel.
        r.start_layer(r.current_clip());
        quad(r, { px, py, 200, 32 }, role(ColorRole::SurfaceHi), 10, role(ColorRole::Border), 1, { .color = Color { 0, 0, 0, 0.2f }, .offset = { 0, 4 }, .blur = 12 });
        auto const current = shown_colour(s, *picker);
        // Eight choices 24 apart: centres run from 16 to 184 inside the 200 wide panel, leaving 16
        // at both ends. The first means no colour, and swatch i stands for the enum value i - 1.
        for (std::size_t i = 0; i < 8; ++i) {
            float const cx = px + 16 + 24 * static_cast<float>(i);
            float const cy = py + 16;
            std::optional<ColumnColor> choice;
            if (i > 0)
                choice = static_cast<ColumnColor>(i - 1);
            bool const hovered = state.hover && state.hover->kind == Kind::Swatch && state.hover->index == *picker && state.hover->colour == choice;
            float const radius = hovered ? 8.0f : 7.0f;
            if (i == 0)
                ring(r, cx, cy, radius, role(ColorRole::Muted), 1.5f);
            else
                circle(r, cx, cy, radius, palette().branch(i - 1));
            // Two empty optionals compare equal, so a column without a colour has the first swatch
            // marked.
            if (choice == current)
                ring(r, cx, cy, radius + 3, role(ColorRole::Text), 1.5f);
        }
        r.end_layer();
    }

    // Comes last so that the dragged item lies over the board and the picker.
    auto const rect = dragged_rect(layout, state, s.canvas.scroll);
    if (!rect || !state.press.holds_item())
        return;
    // Full lift is the fallback when either time is unknown; otherwise it grows with the same
    // ease-out, reaching 1 + 0.035 * 0.75 = 1.02625 after 0.06 s.
    float lift = 1 + LIFT;
    if (state.drag_started && state.now) {
        double const p = std::min(1.0, seconds(*state.drag_started, *state.now) / LIFT_TIME);
        lift = 1 + LIFT * static_cast<float>(1 - (1 - p) * (1 - p));
    }
    kit::Point const centre { rect->x + rect->width / 2, rect->y + rect->height / 2 };
    // Scaling about the centre makes the item grow evenly in all directions. It stays in force
    // until end_transform below, so a return added in between would leave the transform open.
    r.start_transform(kit::Transform::scale_about(centre, lift));
    auto const colours = theme::board_colors(palette());
    if (state.press.kind == BoardPress::Kind::Card) {
        std::size_t const n = state.dragged.size();
        // Blank sheets hint at the other dragged cards: one for two cards, two for three or more.
        // The farther sheet goes first so the nearer one covers it.
        if (n >= 3)
            quad(r, { rect->x + 8, rect->y + 8, 256, rect->height }, colours.card, 8, role(ColorRole::Border), 1);
        if (n >= 2)
            quad(r, { rect->x + 4, rect->y + 4, 256, rect->height }, colours.card, 8, role(ColorRole::Border), 1);
        L::CardLayout const& card = layout.cards[state.press.index];
        draw_card(r, s, card, { rect->x, rect->y, 256, rect->height }, { true, state.press.index, layout.columns[card.column].colour, 1, true, true });
        if (n > 1) {
            // A 22 square with radius 11 is a disc; it sticks out 7 past the card's right edge and
            // 11 above its top.
            Rectangle const badge { rect->x + rect->width - 15, rect->y - 11, 22, 22 };
            quad(r, badge, role(ColorRole::Accent), 11);
            kit::TextSpec spec;
            spec.content = std::to_string(n);
            spec.bounds = badge;
            spec.size = 12;
            spec.line_height = text::LineHeight::relative(1);
            spec.font.weight = text::WEIGHT_SEMIBOLD;
            spec.align_x = text::Align::Center;
            spec.align_y = kit::Alignment::Center;
            spec.color = role(ColorRole::Bg);
            spec.clip = r.current_clip();
            kit::draw_text(r, spec);
        }
    } else {
        std::size_t const column = state.press.index;
        L::ColumnLayout const& c = layout.columns[column];
        draw_column(r, s, column, { rect->x, rect->y, 272, rect->height }, true);
        // A column's cards are the half-open range from first_card to end_card, so an empty column
        // draws none.
        for (std::size_t k = c.first_card; k < c.end_card; ++k) {
            L::CardLayout const& card = layout.cards[k];
            float const header = c.titled ? 44.0f : 8.0f;
            // Cards sit at their layout offsets below the header, not at eased positions, so they
            // keep still relative to the dragged column. They are not ghosts: the column casts the
            // lifted shadow for them.
            draw_card(r, s, card, { rect->x + 8, rect->y + header + card.offset, 256, card.height }, { true, k, c.colour, 1, false, false });
        }
    }
    r.end_transform();
}

}

namespace note::board::canvas {

void BoardCanvas::draw(kit::Tree const& tree, kit::Renderer& renderer, kit::Theme const&, kit::Style const&, kit::Layout layout_box,
    kit::Cursor, kit::Rectangle const&) const
{
    kit::Rectangle const bounds = layout_box.bounds();
    // Nothing is drawn, and no layer opened, for an area less than one unit wide or high.
    if (bounds.width < 1 || bounds.height < 1)
        return;
    auto const& state = tree.state.as<BoardCanvasState>();
    // A press whose items a rebuild took away is drawn as no press until the next
    // event ends it; only then is the state copied.
    bool gone = false;
    if (state.press.holds_item()) {
        // The index alone is not enough: after a rebuild, index 4 may be past the end or may hold
        // another item, so the id is compared as well. The range test must come first, as it
        // guards the lookup.
        gone = state.press.kind == BoardPress::Kind::Card
            ? (state.press.index >= board_layout->cards.size() || board_layout->cards[state.press.index].id != state.press.id)
            : (state.press.index >= board_layout->columns.size() || board_layout->columns[state.press.index].id != state.press.id);
        // One dragged index past the end of the cards is enough to drop the whole press for this
        // frame.
        gone = gone || std::any_of(state.dragged.begin(), state.dragged.end(), [&](std::size_t d) { return d >= board_layout->cards.size(); });
    }
    std::optional<BoardCanvasState> without_press;
    if (gone) {
        without_press = state;
        // Both are cleared in the copy, because the drawing reads the press for the held item and
        // `dragged` for the stack and its count. The widget's own state is const here and keeps
        // the press.
        without_press->press = {};
        without_press->dragged.clear();
    }
    BoardCanvasState const& shown = without_press ? *without_press : state;
    renderer.start_layer(bounds);
    // Moves the board point equal to the scroll offset to the widget's top left corner. With
    // bounds.x = 50 and a scroll of 200, a column at x = 210 appears at 60.
    renderer.start_transform(kit::Transform::translate({ bounds.x - scroll.first, bounds.y - scroll.second }));
    draw::draw_board(renderer, { *this, shown }, bounds);
    // Closed in reverse order of opening: the transform was started inside the layer.
    renderer.end_transform();
    renderer.end_layer();
}

}
