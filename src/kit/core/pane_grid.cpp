/*
 * Keeps a binary tree of splits and turns it into rectangles. Edits search the tree for a node and
 * change it in place; layout walks down from the given bounds, and `divide` cuts each split's area
 * into two halves and a gap. Layout and `ratio_at` share `first_extent`, so a dragged gap lands
 * where layout will draw it, provided the bounds, spacing and minimum size are the same. A
 * maximized pane bypasses the tree: it gets all of the bounds, and there are no gaps or ratios.
 */
#include "kit/core/pane_grid.hpp"

#include <algorithm>
#include <cmath>

namespace kit::core {

namespace {

SplitNode* find_leaf(SplitNode& node, PaneId pane)
{
    if (auto const* leaf = std::get_if<PaneId>(&node.value))
        return *leaf == pane ? &node : nullptr;
    for (auto& half : std::get<Split>(node.value).halves)
        if (auto* found = find_leaf(half, pane))
            return found;
    return nullptr;
}

// The split whose half is the pane's leaf, and which half it is.
std::pair<SplitNode*, std::size_t> find_parent(SplitNode& node, PaneId pane)
{
    // A leaf has no halves to look at. For a root that is a single pane this gives no parent,
    // which is how `close` refuses the last pane.
    auto* split = std::get_if<Split>(&node.value);
    if (!split)
        return { nullptr, 0 };
    for (std::size_t i = 0; i < split->halves.size(); ++i) {
        auto const* leaf = std::get_if<PaneId>(&split->halves[i].value);
        if (leaf && *leaf == pane)
            return { &node, i };
        if (auto found = find_parent(split->halves[i], pane); found.first)
            return found;
    }
    return { nullptr, 0 };
}

Split* find_split(SplitNode& node, SplitId id)
{
    auto* split = std::get_if<Split>(&node.value);
    if (!split)
        return nullptr;
    if (split->id == id)
        return split;
    for (auto& half : split->halves)
        if (auto* found = find_split(half, id))
            return found;
    return nullptr;
}

PaneId first_pane(SplitNode const& node)
{
    if (auto const* leaf = std::get_if<PaneId>(&node.value))
        return *leaf;
    return first_pane(std::get<Split>(node.value).halves.front());
}

void collect_panes(SplitNode const& node, std::vector<PaneId>& out)
{
    if (auto const* leaf = std::get_if<PaneId>(&node.value)) {
        out.push_back(*leaf);
        return;
    }
    for (auto const& half : std::get<Split>(node.value).halves)
        collect_panes(half, out);
}

struct Spacing {
    float spacing;
    float min_size;
};

// The least extent a subtree needs across `axis` splits (widths for vertical ones).
float min_extent(SplitNode const& node, SplitAxis axis, Spacing s)
{
    auto const* split = std::get_if<Split>(&node.value);
    if (!split)
        return s.min_size;
    // Along the axis the needs add up, across it the larger one counts. With a minimum of 50 and
    // spacing 4, a pane beside two side-by-side panes needs 50 + 4 + 104 = 158 in width; beside
    // two stacked ones it needs 50 + 4 + 50 = 104.
    float const a = min_extent(split->halves[0], axis, s);
    float const b = min_extent(split->halves[1], axis, s);
    return split->axis == axis ? a + s.spacing + b : std::max(a, b);
}

// The first half's extent for a wanted one: whole pixels, so the gap lies on pixel
// edges, and within what both halves need. Where both cannot fit, the second wins.
float first_extent(float main, float wanted, float min_a, float min_b, float spacing)
{
    float first = std::round(wanted);
    // Not `std::clamp`, whose lower limit must not exceed the upper one, as happens when room is
    // short. With minimums of 50 and spacing 4, an extent of 80 gives min(50, 26) = 26 and leaves
    // the second half its 50. An extent of 40 gives -14, which becomes 0 below.
    first = std::min(std::max(first, min_a), main - min_b - spacing);
    return std::max(first, 0.0f);
}

struct Halves {
    Rectangle first;
    Rectangle gap;
    Rectangle second;
};

Halves divide(Rectangle r, Split const& split, Spacing s)
{
    bool const side_by_side = split.axis == SplitAxis::Vertical;
    float const main = side_by_side ? r.width : r.height;
    float const min_a = min_extent(split.halves[0], split.axis, s);
    float const min_b = min_extent(split.halves[1], split.axis, s);
    // Half the spacing comes off so that the gap is centred on the ratio: 204 at 0.5 with spacing
    // 4 gives 102 - 2 = 100, a gap from 100 to 104 and a second half of 100.
    float const first = first_extent(main, main * split.ratio - s.spacing / 2, min_a, min_b, s.spacing);
    // With less room than the spacing the gap shrinks to what is left, and the second half becomes
    // 0 instead of negative.
    float const gap = std::min(s.spacing, main - first);
    float const second = std::max(0.0f, main - first - s.spacing);
    if (side_by_side)
        return { { r.x, r.y, first, r.height }, { r.x + first, r.y, gap, r.height }, { r.x + first + s.spacing, r.y, second, r.height } };
    return { { r.x, r.y, r.width, first }, { r.x, r.y + first, r.width, gap }, { r.x, r.y + first + s.spacing, r.width, second } };
}

void pane_regions(SplitNode const& node, Rectangle r, Spacing s, std::map<PaneId, Rectangle>& out)
{
    if (auto const* leaf = std::get_if<PaneId>(&node.value)) {
        out.emplace(*leaf, r);
        return;
    }
    auto const& split = std::get<Split>(node.value);
    Halves const h = divide(r, split, s);
    pane_regions(split.halves[0], h.first, s, out);
    pane_regions(split.halves[1], h.second, s, out);
}

void gap_regions(SplitNode const& node, Rectangle r, Spacing s, std::map<SplitId, SplitRegion>& out)
{
    auto const* split = std::get_if<Split>(&node.value);
    if (!split)
        return;
    Halves const h = divide(r, *split, s);
    out.emplace(split->id, SplitRegion { split->axis, r, h.gap });
    gap_regions(split->halves[0], h.first, s, out);
    gap_regions(split->halves[1], h.second, s, out);
}

Split const* find_split(SplitNode const& node, SplitId id)
{
    // The cast selects the overload above; without it this function would call itself forever. The
    // search only reads.
    return find_split(const_cast<SplitNode&>(node), id);
}

}

bool SplitTree::contains(PaneId pane) const
{
    return find_leaf(const_cast<SplitNode&>(m_root), pane) != nullptr;
}

std::vector<PaneId> SplitTree::panes() const
{
    std::vector<PaneId> out;
    collect_panes(m_root, out);
    return out;
}

std::optional<std::pair<PaneId, SplitId>> SplitTree::split(SplitAxis axis, PaneId pane)
{
    SplitNode* leaf = find_leaf(m_root, pane);
    if (!leaf)
        return std::nullopt;
    // The first split of a new tree makes pane 1 and split 2, the next one pane 3 and split 4.
    // Closing never lowers the count, so an id is not used again.
    PaneId const fresh { m_last_id + 1 };
    SplitId const id { m_last_id + 2 };
    m_last_id += 2;
    Split split { id, axis, 0.5f, {} };
    split.halves.push_back(SplitNode { pane });
    split.halves.push_back(SplitNode { fresh });
    leaf->value = std::move(split);
    m_maximized.reset();
    return std::pair { fresh, id };
}

std::optional<PaneId> SplitTree::close(PaneId pane)
{
    auto [parent, index] = find_parent(m_root, pane);
    if (!parent)
        return std::nullopt;
    // The sibling lives inside the split that `*parent` holds, so it must be moved out before the
    // assignment destroys that split. `parent` itself stays valid, since its node is overwritten
    // in place.
    SplitNode sibling = std::move(std::get<Split>(parent->value).halves[1 - index]);
    *parent = std::move(sibling);
    // Another pane that is maximized stays so.
    if (m_maximized == pane)
        m_maximized.reset();
    return first_pane(*parent);
}

bool SplitTree::resize(SplitId id, float ratio)
{
    Split* split = find_split(m_root, id);
    if (!split || !std::isfinite(ratio))
        return false;
    // Minimum sizes are left to layout, so a half squeezed in a small window gets its share back
    // when the window grows.
    split->ratio = std::clamp(ratio, 0.0f, 1.0f);
    return true;
}

void SplitTree::maximize(PaneId pane)
{
    // An unknown pane leaves the current maximized one as it is.
    if (contains(pane))
        m_maximized = pane;
}

std::map<PaneId, Rectangle> SplitTree::regions(Rectangle bounds, float spacing, float min_size) const
{
    std::map<PaneId, Rectangle> out;
    if (m_maximized)
        out.emplace(*m_maximized, bounds);
    else
        pane_regions(m_root, bounds, { spacing, min_size }, out);
    return out;
}

std::map<SplitId, SplitRegion> SplitTree::split_regions(Rectangle bounds, float spacing, float min_size) const
{
    std::map<SplitId, SplitRegion> out;
    if (!m_maximized)
        gap_regions(m_root, bounds, { spacing, min_size }, out);
    return out;
}

std::optional<float> SplitTree::ratio_at(SplitId id, Point point, Rectangle bounds, float spacing, float min_size) const
{
    auto const regions = split_regions(bounds, spacing, min_size);
    auto const it = regions.find(id);
    Split const* split = find_split(m_root, id);
    if (it == regions.end() || !split)
        return std::nullopt;
    Rectangle const area = it->second.area;
    bool const side_by_side = split->axis == SplitAxis::Vertical;
    float const main = side_by_side ? area.width : area.height;
    // Written this way round so that a NaN extent is refused too, before the division below.
    if (!(main > 0))
        return std::nullopt;
    Spacing const s { spacing, min_size };
    float const along = side_by_side ? point.x - area.x : point.y - area.y;
    // Reverses `divide`. In a width of 204 with spacing 4 and minimums of 50, a point 81.3 along
    // wants 79.3, rounded to 79, and the ratio is 81 / 204, from which layout gets 79 again. A
    // point 10 along is held at 50 and gives 52 / 204, so the ratio stops where the gap does.
    float const first = first_extent(main, along - spacing / 2, min_extent(split->halves[0], split->axis, s),
        min_extent(split->halves[1], split->axis, s), spacing);
    return std::clamp((first + spacing / 2) / main, 0.0f, 1.0f);
}

}
