/*
 * Lays out panes by a split tree, passes events to them and lets the pointer drag the gaps between
 * them. The constructor's two vectors and the child trees share one order, so index i means the
 * same pane throughout. GridState keeps the picked split from press to release, and update, draw
 * and mouse_interaction all read it. The split regions are worked out anew on each call and come
 * back empty when resizing is off, which switches off every part of the dragging at once. The grid
 * does not change its split tree in a drag: it publishes the new ratio, and the owner has to apply
 * it.
 */
#include "kit/widget/pane_grid.hpp"

#include "kit/children.hpp"
#include "kit/core/operation.hpp"
#include "kit/overlay.hpp"
#include "kit/renderer.hpp"
#include "kit/shell.hpp"

#include <algorithm>
#include <cmath>

namespace kit::widget {

namespace {

struct GridState {
    // The pane of each child tree, so a pane keeps its state when others close.
    std::vector<std::uint64_t> keys;
    // The split being dragged, from the left press on its grab zone until the release or until
    // that split is gone.
    std::optional<SplitId> picked;
};

std::vector<std::uint64_t> keys_of(std::vector<PaneId> const& ids)
{
    std::vector<std::uint64_t> keys;
    keys.reserve(ids.size());
    for (auto const id : ids)
        keys.push_back(id.value);
    return keys;
}

// The grab zone: the gap widened by the leeway on both sides, across the split's area.
Rectangle grab_zone(SplitRegion const& split, float leeway)
{
    // A vertical split is an upright gap, so it widens sideways: a gap at x 200, 4 wide, with a
    // leeway of 5 gives a zone from 195 to 209.
    if (split.axis == SplitAxis::Vertical)
        return { split.gap.x - leeway, split.area.y, split.gap.width + 2 * leeway, split.area.height };
    return { split.area.x, split.gap.y - leeway, split.area.width, split.gap.height + 2 * leeway };
}

Interaction resize_interaction(SplitAxis axis)
{
    // The cursor shows the way the gap moves, which is across its axis: an upright gap is dragged
    // left and right.
    return axis == SplitAxis::Vertical ? Interaction::ResizeHorizontal : Interaction::ResizeVertical;
}

}

PaneGrid::PaneGrid(SplitTree tree, std::vector<Pane> panes)
    : m_tree(std::move(tree))
{
    m_ids.reserve(panes.size());
    m_contents.reserve(panes.size());
    for (auto& p : panes) {
        // Both vectors must grow together, as the id at an index names the content at that index.
        m_ids.push_back(p.id);
        m_contents.push_back(std::move(p.content));
    }
}

PaneGrid::Style PaneGrid::standard(Theme const& theme)
{
    auto const& p = theme.extended().primary;
    return { .hovered_split = { .color = p.base.color, .width = 2 }, .picked_split = { .color = p.strong.color, .width = 2 } };
}

Tag PaneGrid::tag() const
{
    return tag_of<GridState>();
}

State PaneGrid::state() const
{
    // The keys start in the same order as the trees made by children(), which the first keyed diff
    // relies on.
    return State::make<GridState>(GridState { keys_of(m_ids), std::nullopt });
}

std::vector<Tree> PaneGrid::children() const
{
    return children::trees(m_contents);
}

void PaneGrid::diff(Tree& tree) const
{
    auto& s = tree.state_as<GridState>();
    auto keys = keys_of(m_ids);
    // The old keys describe the child trees as they stand, so they may be replaced only after the
    // diff has matched them with the new ones.
    tree.diff_children_keyed(s.keys, keys, m_contents);
    s.keys = std::move(keys);
}

bool PaneGrid::is_shown(std::size_t i) const
{
    auto const maximized = m_tree.maximized();
    // With a pane maximized the others stay in the vectors and keep their trees, but the methods
    // that use this test skip them.
    return !maximized || *maximized == m_ids[i];
}

bool PaneGrid::is_resizable() const
{
    return m_on_resize && !m_tree.maximized();
}

std::map<SplitId, SplitRegion> PaneGrid::splits(Rectangle bounds) const
{
    // An empty map means that nothing can be hovered, picked or drawn as a split, so callers need
    // no test of their own.
    if (!is_resizable())
        return {};
    return m_tree.split_regions(bounds, m_spacing, m_min_size);
}

std::optional<SplitId> PaneGrid::split_at(std::map<SplitId, SplitRegion> const& splits, Cursor cursor) const
{
    auto const p = cursor.position();
    if (!p)
        return std::nullopt;
    std::optional<SplitId> best;
    float best_distance = INFINITE;
    for (auto const& [id, split] : splits) {
        if (!grab_zone(split, m_leeway).contains(*p))
            continue;
        Point const middle = split.gap.center();
        float const distance = std::abs(split.axis == SplitAxis::Vertical ? p->x - middle.x : p->y - middle.y);
        // Grab zones can overlap where gaps lie close, and the nearest middle line wins: with
        // middles at 100 and 110, a pointer at 104 takes the first, 4 away against 6. On a tie the
        // one met first stays, as the test is strict.
        if (distance < best_distance) {
            best = id;
            best_distance = distance;
        }
    }
    return best;
}

Cursor PaneGrid::pane_cursor(Tree const& tree, Layout layout, Cursor cursor) const
{
    // While a split is dragged or under the pointer, the panes are told there is no pointer, so
    // nothing in them lights up or reacts beneath the grab zone.
    if (tree.state_as<GridState>().picked || split_at(splits(layout.bounds()), cursor))
        return Cursor::unavailable();
    return cursor;
}

layout::Node PaneGrid::layout(Tree& tree, Limits const& limits) const
{
    Size const size = limits.width(m_width).height(m_height).resolve(m_width, m_height, {});
    auto const regions = m_tree.regions(Rectangle::from({}, size), m_spacing, m_min_size);
    // One node per pane is made up front, so a pane without a region leaves a default node and
    // layout.child(i) still matches m_contents[i].
    std::vector<layout::Node> nodes(m_contents.size());
    for (std::size_t i = 0; i < m_contents.size(); ++i) {
        auto const region = regions.find(m_ids[i]);
        if (region == regions.end())
            continue;
        Size const s = region->second.size();
        // Equal lower and upper limits make the pane take exactly its region's size.
        nodes[i] = m_contents[i].widget().layout(tree.children[i], Limits(s, s));
        nodes[i].move_to(region->second.position());
    }
    return layout::Node(size, std::move(nodes));
}

void PaneGrid::draw(Tree const& tree, Renderer& renderer, Theme const& theme, kit::Style const& style, Layout layout, Cursor cursor,
    Rectangle const& viewport) const
{
    Cursor const inside = pane_cursor(tree, layout, cursor);
    for (std::size_t i = 0; i < m_contents.size(); ++i) {
        if (!is_shown(i))
            continue;
        Layout const pane = layout.child(i);
        Rectangle visible;
        // A pane wholly outside the viewport is skipped; otherwise the overlap becomes both its
        // layer and the viewport its content sees.
        if (!pane.bounds().intersection(viewport, visible))
            continue;
        renderer.with_layer(visible, [&] { m_contents[i].widget().draw(tree.children[i], renderer, theme, style, pane, inside, visible); });
    }
    auto const all = splits(layout.bounds());
    auto const& picked = tree.state_as<GridState>().picked;
    // A picked split stays lit wherever the pointer goes, since a drag may run ahead of the gap.
    std::optional<SplitId> const lit = picked ? picked : split_at(all, cursor);
    // The picked split may have left the tree since the last event, and `at` below would throw for
    // it.
    if (!lit || !all.contains(*lit))
        return;
    Style const look = m_style(theme);
    Line const line = picked ? look.picked_split : look.hovered_split;
    SplitRegion const& split = all.at(*lit);
    Point const middle = split.gap.center();
    Rectangle const bar = split.axis == SplitAxis::Vertical ? Rectangle { middle.x - line.width / 2, split.area.y, line.width, split.area.height }
                                                            : Rectangle { split.area.x, middle.y - line.width / 2, split.area.width, line.width };
    renderer.with_layer(viewport, [&] { renderer.fill_quad({ bar, {}, {}, false }, line.color); });
}

void PaneGrid::operate(Tree& tree, Layout layout, Operation& op)
{
    op.traverse([&](Operation& inner) {
        // Panes hidden behind a maximized one are left out, so an operation does not reach widgets
        // that cannot be seen.
        for (std::size_t i = 0; i < m_contents.size(); ++i)
            if (is_shown(i))
                m_contents[i].widget().operate(tree.children[i], layout.child(i), inner);
    });
}

void PaneGrid::update(Tree& tree, Event const& event, Layout layout, Cursor cursor, Shell& shell, Rectangle const& viewport)
{
    auto& s = tree.state_as<GridState>();
    Rectangle const bounds = layout.bounds();
    auto const all = splits(bounds);
    // Drops a drag whose split was removed, or that was cut short by maximizing a pane or by
    // resizing being turned off. The move branch below depends on this, as it calls m_on_resize
    // without a test.
    if (s.picked && !all.contains(*s.picked))
        s.picked.reset();

    if (auto const* press = std::get_if<mouse::ButtonPressed>(&event); press && press->button == mouse::Button::Left && cursor.is_over(bounds)) {
        // Splits come before panes: a press in a grab zone starts a drag and reaches neither
        // m_on_click nor the content.
        if (auto const split = split_at(all, cursor)) {
            s.picked = split;
            shell.capture_event();
            shell.request_redraw();
            return;
        }
        // There is no return or capture after this, so the pressed pane's content still gets the
        // same press further down.
        if (m_on_click) {
            auto const regions = m_tree.regions(bounds, m_spacing, m_min_size);
            for (auto const& [id, region] : regions)
                if (cursor.is_over(region)) {
                    shell.publish(m_on_click(id));
                    break;
                }
        }
    } else if (s.picked && std::holds_alternative<mouse::CursorMoved>(event)) {
        // With no pointer position, or no ratio for it, nothing is published, but the move is
        // still captured and the drag goes on.
        auto const ratio = cursor.position() ? m_tree.ratio_at(*s.picked, *cursor.position(), bounds, m_spacing, m_min_size) : std::nullopt;
        if (ratio)
            shell.publish(m_on_resize(*s.picked, *ratio));
        shell.capture_event();
        return;
    } else if (auto const* release = std::get_if<mouse::ButtonReleased>(&event);
               s.picked && release && release->button == mouse::Button::Left) {
        s.picked.reset();
        shell.capture_event();
        // The line has to lose its picked look even if no other change follows the release.
        shell.request_redraw();
        return;
    }

    Cursor const inside = pane_cursor(tree, layout, cursor);
    // Events go to each shown pane, not just the one under the pointer, since keys and releases
    // may concern a pane the pointer is not over.
    for (std::size_t i = 0; i < m_contents.size(); ++i)
        if (is_shown(i))
            m_contents[i].widget().update(tree.children[i], event, layout.child(i), inside, shell, viewport);
}

Interaction PaneGrid::mouse_interaction(Tree const& tree, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    auto const all = splits(layout.bounds());
    auto const& picked = tree.state_as<GridState>().picked;
    std::optional<SplitId> const lit = picked ? picked : split_at(all, cursor);
    // The split answers before the panes, matching update, where it also takes the press first.
    if (lit && all.contains(*lit))
        return resize_interaction(all.at(*lit).axis);
    for (std::size_t i = 0; i < m_contents.size(); ++i) {
        if (!is_shown(i))
            continue;
        Interaction const it = m_contents[i].widget().mouse_interaction(tree.children[i], layout.child(i), cursor, viewport);
        if (it != Interaction::None)
            return it;
    }
    return Interaction::None;
}

std::unique_ptr<Overlay> PaneGrid::overlay(Tree& tree, Layout layout, Vector translation)
{
    // More than one pane can have an overlay open, so they are gathered in pane order and returned
    // as one.
    std::vector<std::unique_ptr<Overlay>> found;
    for (std::size_t i = 0; i < m_contents.size(); ++i)
        if (is_shown(i))
            if (auto o = m_contents[i].widget().overlay(tree.children[i], layout.child(i), translation))
                found.push_back(std::move(o));
    return OverlayGroup::of(std::move(found));
}

}
