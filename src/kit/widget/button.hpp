#pragma once

#include "kit/fwd.hpp"
#include "kit/border.hpp"
#include "kit/widget/wrapper.hpp"

#include <functional>
#include <optional>

namespace kit::widget {

// Any content that sends its message on a left release over it after a press on it.
// Without a message it is disabled and sends nothing. The content sees events first,
// so a button inside it takes its own press. Its looks are the application's (given
// by `style`); without one it draws only its content, in the theme's text colour.
class Button final : public Wrapper {
public:
    enum class Status : std::uint8_t {
        Active,
        Hovered,
        Pressed,
        Disabled,
    };

    struct Style {
        std::optional<Color> background {};
        Color text_color {};
        Border border {};
        Shadow shadow {};
        // Rounds the box to whole device pixels.
        bool snap { false };
    };

    using StyleFn = std::function<Style(Theme const&, Status)>;

    static constexpr Padding DEFAULT_PADDING { 5, 10 };

    explicit Button(Element content)
        : Wrapper(std::move(content))
    {
    }

    Button on_press(AnyMessage message) && { return m_on_press = std::move(message), std::move(*this); }
    Button on_press_maybe(std::optional<AnyMessage> message) && { return m_on_press = std::move(message), std::move(*this); }
    Button padding(Padding p) && { return m_padding = p, std::move(*this); }
    Button width(Length l) && { return m_width = l, std::move(*this); }
    Button height(Length l) && { return m_height = l, std::move(*this); }
    Button style(StyleFn fn) && { return m_style = std::move(fn), std::move(*this); }

    Sizing size() const override { return { m_width, m_height }; }
    Sizing size_hint() const override { return size(); }
    layout::Node layout(Tree&, Limits const&) const override;
    void draw(Tree const&, Renderer&, Theme const&, kit::Style const&, Layout, Cursor, Rectangle const&) const override;
    Tag tag() const override;
    State state() const override;
    void update(Tree&, Event const&, Layout, Cursor, Shell&, Rectangle const&) override;
    Interaction mouse_interaction(Tree const&, Layout, Cursor, Rectangle const&) const override;

private:
    Status status(Tree const&, Layout, Cursor) const;

    std::optional<AnyMessage> m_on_press {};
    Padding m_padding { DEFAULT_PADDING };
    Length m_width { Shrink };
    Length m_height { Shrink };
    StyleFn m_style {};
};

inline Button button(Element content) { return Button(std::move(content)); }

}
