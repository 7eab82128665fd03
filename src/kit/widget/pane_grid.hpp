#pragma once

#include "kit/fwd.hpp"
#include "kit/core/pane_grid.hpp"
#include "kit/element.hpp"
#include "kit/theme.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace kit::widget {

// The panes of a split tree, each in its region. A left press in a pane publishes its
// click message and then goes on to the pane's content; a press within the grab zone
// of a split takes the split, and dragging it publishes (split, ratio). While a pane is
// maximized only it shows and nothing resizes. Panes are not dragged to other places.
class PaneGrid final : public Widget {
public:
    struct Line {
        Color color {};
        float width { 2 };
    };

    struct Style {
        Line hovered_split {};
        Line picked_split {};
    };

    using StyleFn = std::function<Style(Theme const&)>;
    static Style standard(Theme const&);

    struct Pane {
        PaneId id;
        Element content;
    };

    PaneGrid(SplitTree tree, std::vector<Pane> panes);

    PaneGrid spacing(float s) && { return m_spacing = s, std::move(*this); }
    PaneGrid min_size(float s) && { return m_min_size = s, std::move(*this); }
    PaneGrid width(Length l) && { return m_width = l, std::move(*this); }
    PaneGrid height(Length l) && { return m_height = l, std::move(*this); }
    PaneGrid on_click(std::function<AnyMessage(PaneId)> f) && { return m_on_click = std::move(f), std::move(*this); }
    // `leeway` is how far from a split a press still takes it.
    PaneGrid on_resize(float leeway, std::function<AnyMessage(SplitId, float)> f) &&
    {
        return m_leeway = leeway, m_on_resize = std::move(f), std::move(*this);
    }
    PaneGrid style(StyleFn fn) && { return m_style = std::move(fn), std::move(*this); }

    Sizing size() const override { return { m_width, m_height }; }
    layout::Node layout(Tree&, Limits const&) const override;
    void draw(Tree const&, Renderer&, Theme const&, kit::Style const&, Layout, Cursor, Rectangle const&) const override;
    Tag tag() const override;
    State state() const override;
    std::vector<Tree> children() const override;
    void diff(Tree&) const override;
    void operate(Tree&, Layout, Operation&) override;
    void update(Tree&, Event const&, Layout, Cursor, Shell&, Rectangle const&) override;
    Interaction mouse_interaction(Tree const&, Layout, Cursor, Rectangle const&) const override;
    std::unique_ptr<Overlay> overlay(Tree&, Layout, Vector) override;

private:
    bool is_shown(std::size_t i) const;
    bool is_resizable() const;
    std::map<SplitId, SplitRegion> splits(Rectangle bounds) const;
    // The split whose grab zone holds the point, the nearest when several do.
    std::optional<SplitId> split_at(std::map<SplitId, SplitRegion> const&, Cursor) const;
    // The pointer the panes see: none while a split is held or could be taken.
    Cursor pane_cursor(Tree const&, Layout, Cursor) const;

    SplitTree m_tree;
    // Side by side: the pane of each content.
    std::vector<PaneId> m_ids;
    std::vector<Element> m_contents;
    float m_spacing { 0 };
    float m_min_size { 0 };
    Length m_width { Fill };
    Length m_height { Fill };
    std::function<AnyMessage(PaneId)> m_on_click {};
    float m_leeway { 0 };
    std::function<AnyMessage(SplitId, float)> m_on_resize {};
    StyleFn m_style { standard };
};

// A grid of the state's panes, each shown as `view(id, content)` makes it.
template<typename T, typename F>
PaneGrid pane_grid(core::PaneGrid<T> const& grid, F&& view)
{
    std::vector<PaneGrid::Pane> panes;
    panes.reserve(grid.size());
    for (auto const& [id, content] : grid.panes())
        panes.push_back({ id, Element(view(id, content)) });
    return PaneGrid(grid.tree(), std::move(panes));
}

}
