#pragma once

#include "kit/fwd.hpp"
#include "kit/border.hpp"
#include "kit/core/id.hpp"
#include "kit/element.hpp"
#include "kit/widget/container.hpp"

#include <functional>
#include <optional>

namespace kit::widget {

// A vertical scroll area. Its offset lives in the tree, so it survives rebuilds; it
// starts afresh when the id changes. The scrollbar lies over the content and takes
// no layout space. The content is laid out with unbounded height and gets the visible
// rectangle, in its own coordinates, as its viewport.
class Scrollable final : public Widget {
public:
    enum class Status : std::uint8_t {
        Active,
        // The pointer is over the content.
        Hovered,
        ScrollbarHovered,
        Dragged,
    };

    struct Rail {
        std::optional<Color> background {};
        Border border {};
        Color scroller {};
        Border scroller_border {};
    };

    struct Style {
        Container::Style container {};
        Rail rail {};
    };

    using StyleFn = std::function<Style(Theme const&, Status)>;
    static Style standard(Theme const&, Status);

    // The rail's width, the scroller's and the room between the rail and the edge.
    struct Scrollbar {
        float width { 10 };
        float scroller_width { 10 };
        float margin { 0 };
    };

    // One wheel line scrolls this far; pixel deltas scroll as given.
    static constexpr float LINE_HEIGHT = 60;
    // So a long content still leaves a scroller to take hold of.
    static constexpr float MIN_SCROLLER_HEIGHT = 10;

    explicit Scrollable(Element content)
        : m_content(std::move(content))
    {
    }

    Scrollable id(Id id) && { return m_id = std::move(id), std::move(*this); }
    Scrollable id_maybe(std::optional<Id> id) && { return m_id = std::move(id), std::move(*this); }
    Scrollable width(Length l) && { return m_width = l, std::move(*this); }
    Scrollable height(Length l) && { return m_height = l, std::move(*this); }
    Scrollable scrollbar(Scrollbar s) && { return m_scrollbar = s, std::move(*this); }
    Scrollable style(StyleFn fn) && { return m_style = std::move(fn), std::move(*this); }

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
    Element m_content;
    std::optional<Id> m_id {};
    Length m_width { Fill };
    Length m_height { Fill };
    Scrollbar m_scrollbar {};
    StyleFn m_style { standard };
};

inline Scrollable scrollable(Element content) { return Scrollable(std::move(content)); }

}
