#pragma once

#include "base/color.hpp"
#include "kit/core/geometry.hpp"
#include "kit/core/message.hpp"
#include "kit/widget.hpp"

#include <chrono>
#include <cstdint>

namespace kit {
class Frame;
}

// The todo checkbox: a rounded box that fills with the accent colour, bounces, sends
// out a fading halo and draws its tick when checked, and shrinks the tick away and
// empties when unchecked. Canvases that draw many boxes call the two functions with
// their own progress; `Check` is the widget with its own timing and input.
namespace ui::check {

// Draws one box at `progress` (0..1, 1 the end state) of the animation towards
// `checking`; `hovered` forces the accent border. Gives whether it still runs.
bool draw_checkbox(kit::Frame&, kit::Rectangle bounds, bool checking, float progress, bool hovered);
// Strokes the tick inside `box` up to `progress` of its length.
void draw_tick(kit::Frame&, kit::Rectangle box, float progress, base::Color);

inline constexpr std::chrono::milliseconds CHECKING_DURATION { 340 };
inline constexpr std::chrono::milliseconds UNCHECKING_DURATION { 200 };

}

// A checkbox of fixed size for an item identified by `key`. It never flips itself: it
// publishes `on_toggle` and animates when the next view brings the new value. A new
// key in the same place shows its state at once, without animation.
class Check final : public kit::Widget {
public:
    Check(std::uint64_t key, float size, bool checked, kit::AnyMessage on_toggle)
        : m_key(key)
        , m_size(size)
        , m_checked(checked)
        , m_on_toggle(std::move(on_toggle))
    {
    }

    kit::Sizing size() const override { return { kit::Length(m_size), kit::Length(m_size) }; }
    kit::layout::Node layout(kit::Tree&, kit::Limits const&) const override;
    void draw(kit::Tree const&, kit::Renderer&, kit::Theme const&, kit::Style const&, kit::Layout, kit::Cursor,
        kit::Rectangle const&) const override;
    kit::Tag tag() const override;
    kit::State state() const override;
    void diff(kit::Tree&) const override;
    void update(kit::Tree&, kit::Event const&, kit::Layout, kit::Cursor, kit::Shell&, kit::Rectangle const&) override;
    kit::Interaction mouse_interaction(kit::Tree const&, kit::Layout, kit::Cursor, kit::Rectangle const&) const override;

private:
    std::uint64_t m_key;
    float m_size;
    bool m_checked;
    kit::AnyMessage m_on_toggle;
};
