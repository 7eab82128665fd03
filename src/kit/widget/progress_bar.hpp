/*
 * Declares a bar that keeps no state between events: its value is fixed when it is built, and a
 * new value means a new widget.
 */
#pragma once

#include "kit/fwd.hpp"
#include "kit/border.hpp"
#include "kit/widget.hpp"

#include <functional>

namespace kit::widget {

// A bar filled to a value in 0..1.
class ProgressBar final : public Widget {
public:
    struct Style {
        Color track {};
        Color bar {};
        // Used for both the track and the bar; a radius set inside `border` is overridden by it.
        Radius radius {};
        Border border {};
    };
    using StyleFn = std::function<Style(Theme const&)>;
    static Style standard(Theme const&);

    explicit ProgressBar(float value)
        : m_value(value)
    {
    }
    ProgressBar width(Length l) && { return m_width = l, std::move(*this); }
    ProgressBar height(Length l) && { return m_height = l, std::move(*this); }
    ProgressBar style(StyleFn fn) && { return m_style = std::move(fn), std::move(*this); }

    Sizing size() const override { return { m_width, m_height }; }
    layout::Node layout(Tree&, Limits const&) const override;
    void draw(Tree const&, Renderer&, Theme const&, kit::Style const&, Layout, Cursor, Rectangle const&) const override;

private:
    // Kept as given, even outside 0..1 or not a number; `draw` brings it into range.
    float m_value;
    Length m_width { Fill };
    Length m_height { Length(8) };
    StyleFn m_style { standard };
};

inline ProgressBar progress_bar(float value) { return ProgressBar(value); }

}
