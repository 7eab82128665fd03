/*
 * Declares an on/off switch that is set up by chaining on a temporary: the setters are
 * rvalue-qualified, store their argument and return the widget by move. The caller owns the state
 * and passes it in at construction; a press only reports the opposite value through the on_toggle
 * function.
 */
#pragma once

#include "kit/fwd.hpp"
#include "kit/core/message.hpp"
#include "kit/theme.hpp"
#include "kit/widget.hpp"

#include <functional>
#include <optional>

namespace kit::widget {

// An on/off switch without a label. A click publishes its message with the new state.
class Toggler final : public Widget {
public:
    enum class Status : std::uint8_t {
        Active,
        Hovered,
        Disabled,
    };

    struct Style {
        Color track {};
        Color track_border {};
        float track_border_width { 0 };
        Color knob {};
        // The knob sits this fraction of the height inside the track.
        float knob_inset { 0.2f };
    };

    using StyleFn = std::function<Style(Theme const&, Status, bool is_on)>;
    static Style standard(Theme const&, Status, bool is_on);

    static constexpr float DEFAULT_HEIGHT = 18;

    explicit Toggler(bool is_on)
        : m_is_on(is_on)
    {
    }
    // Without this function the switch is inert: a press publishes nothing, and hovering neither
    // changes its look nor offers a pointer.
    Toggler on_toggle(std::function<AnyMessage(bool)> f) && { return m_on_toggle = std::move(f), std::move(*this); }
    Toggler height(float h) && { return m_height = h, std::move(*this); }
    Toggler style(StyleFn fn) && { return m_style = std::move(fn), std::move(*this); }

    // The width follows the height at two to one, so 18 gives 36 by 18; layout uses the same ratio
    // for its intrinsic size.
    Sizing size() const override { return { Length(2 * m_height), Length(m_height) }; }
    layout::Node layout(Tree&, Limits const&) const override;
    void draw(Tree const&, Renderer&, Theme const&, kit::Style const&, Layout, Cursor, Rectangle const&) const override;
    void update(Tree&, Event const&, Layout, Cursor, Shell&, Rectangle const&) override;
    Interaction mouse_interaction(Tree const&, Layout, Cursor, Rectangle const&) const override;

private:
    bool m_is_on;
    std::function<AnyMessage(bool)> m_on_toggle {};
    float m_height { DEFAULT_HEIGHT };
    StyleFn m_style { standard };
};

inline Toggler toggler(bool is_on) { return Toggler(is_on); }

}
