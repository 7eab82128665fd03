#pragma once

#include "kit/core/geometry.hpp"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace kit::core {

// A pane of a grid, unique within its grid only. The first pane is 0.
struct PaneId {
    std::size_t value { 0 };
    auto operator<=>(PaneId const&) const = default;
};

struct SplitId {
    std::size_t value { 0 };
    auto operator<=>(SplitId const&) const = default;
};

// The direction of the line between the two halves: a vertical split puts them side
// by side, a horizontal one above each other.
enum class SplitAxis : std::uint8_t {
    Horizontal,
    Vertical,
};

struct SplitNode;

struct Split {
    SplitId id {};
    SplitAxis axis { SplitAxis::Vertical };
    // The first half's share of the split's extent.
    float ratio { 0.5f };
    // Exactly two: the first left of or above the second. No default member
    // initializer: it would use the vector's constructor while SplitNode is incomplete.
    std::vector<SplitNode> halves;
};

struct SplitNode {
    std::variant<PaneId, Split> value {};
};

// Where a split lies when the grid is laid out: the area it divides and the gap
// between its halves.
struct SplitRegion {
    SplitAxis axis { SplitAxis::Vertical };
    Rectangle area {};
    Rectangle gap {};
};

// The shape of a pane grid without its contents: a binary tree of splits over panes,
// the last id handed out (panes and splits share the count) and the maximized pane.
// It never becomes empty.
class SplitTree {
public:
    SplitTree() = default;

    SplitNode const& root() const { return m_root; }
    std::optional<PaneId> maximized() const { return m_maximized; }
    bool contains(PaneId) const;
    // Every pane, leftmost and topmost first.
    std::vector<PaneId> panes() const;

    // Replaces the pane's leaf by a split at 0.5 with the pane first and a new pane
    // second; the new pane takes the last id + 1 and the split + 2. Clears the
    // maximized pane. Nothing when the pane is not in the tree.
    std::optional<std::pair<PaneId, SplitId>> split(SplitAxis, PaneId);
    // The sibling subtree takes the pane's place; gives the sibling's first pane.
    // Nothing for the last pane or one not in the tree.
    std::optional<PaneId> close(PaneId);
    // False when no split has the id. A ratio that is not a number is refused.
    bool resize(SplitId, float ratio);
    void maximize(PaneId);
    void restore() { m_maximized.reset(); }

    // The region of every pane inside `bounds`, `spacing` apart, no pane smaller than
    // `min_size` where there is room. A maximized pane takes all of `bounds`. Points on
    // the gaps lie in no region.
    std::map<PaneId, Rectangle> regions(Rectangle bounds, float spacing, float min_size) const;
    // Where each split lies for the same arguments; none while a pane is maximized.
    std::map<SplitId, SplitRegion> split_regions(Rectangle bounds, float spacing, float min_size) const;
    // The ratio that puts the split's gap under `point`, as far as the panes'
    // minimum sizes allow; nothing for an unknown split or one with no extent.
    std::optional<float> ratio_at(SplitId, Point point, Rectangle bounds, float spacing, float min_size) const;

private:
    SplitNode m_root { PaneId { 0 } };
    std::size_t m_last_id { 0 };
    std::optional<PaneId> m_maximized {};
};

// The pane grid state an application keeps: the split tree and the content of every
// pane, ordered by `PaneId`.
template<typename T>
class PaneGrid {
public:
    explicit PaneGrid(T first) { m_panes.emplace(PaneId { 0 }, std::move(first)); }

    SplitTree const& tree() const { return m_tree; }
    std::map<PaneId, T> const& panes() const { return m_panes; }
    std::map<PaneId, T>& panes() { return m_panes; }
    std::size_t size() const { return m_panes.size(); }
    T* get(PaneId id)
    {
        auto it = m_panes.find(id);
        return it == m_panes.end() ? nullptr : &it->second;
    }
    T const* get(PaneId id) const
    {
        auto it = m_panes.find(id);
        return it == m_panes.end() ? nullptr : &it->second;
    }

    // The new pane's id and the split's; nothing (and `content` dropped) when the
    // pane is not in the tree.
    std::optional<std::pair<PaneId, SplitId>> split(SplitAxis axis, PaneId pane, T content)
    {
        auto made = m_tree.split(axis, pane);
        if (made)
            m_panes.emplace(made->first, std::move(content));
        return made;
    }
    // The closed pane's content and the first pane of the sibling that took its place.
    std::optional<std::pair<T, PaneId>> close(PaneId pane)
    {
        auto it = m_panes.find(pane);
        if (it == m_panes.end())
            return std::nullopt;
        auto sibling = m_tree.close(pane);
        if (!sibling)
            return std::nullopt;
        std::pair<T, PaneId> out { std::move(it->second), *sibling };
        m_panes.erase(it);
        return out;
    }
    bool resize(SplitId split, float ratio) { return m_tree.resize(split, ratio); }
    void maximize(PaneId pane) { m_tree.maximize(pane); }
    void restore() { m_tree.restore(); }
    std::optional<PaneId> maximized() const { return m_tree.maximized(); }

    std::map<PaneId, Rectangle> regions(Rectangle bounds, float spacing, float min_size) const
    {
        return m_tree.regions(bounds, spacing, min_size);
    }

private:
    SplitTree m_tree;
    std::map<PaneId, T> m_panes;
};

}
