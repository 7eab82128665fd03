#pragma once

#include "kit/fwd.hpp"
#include "kit/path.hpp"
#include "kit/theme.hpp"
#include "kit/widget.hpp"

#include <functional>

namespace kit::widget {

namespace rule {

struct Style {
    Color color {};
    float width { 1 };
    Radius radius {};
    // Shortens the line by this much at both ends.
    float padding { 0 };
    bool snap { true };
};

using StyleFn = std::function<Style(Theme const&)>;
Style standard(Theme const&);

}

// A thin line across its room, horizontal or vertical.
class Rule final : public Widget {
public:
    enum class Direction : std::uint8_t {
        Horizontal,
        Vertical,
    };

    // `thickness` is the room the rule takes across; the line is centred in it.
    Rule(Direction direction, float thickness)
        : m_direction(direction)
        , m_thickness(thickness)
    {
    }
    Rule style(rule::StyleFn fn) &&
    {
        m_style = std::move(fn);
        return std::move(*this);
    }

    Sizing size() const override;
    layout::Node layout(Tree&, Limits const&) const override;
    void draw(Tree const&, Renderer&, Theme const&, Style const&, Layout, Cursor, Rectangle const&) const override;

private:
    Direction m_direction;
    float m_thickness;
    rule::StyleFn m_style { rule::standard };
};

}
