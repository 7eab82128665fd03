#pragma once

#include "kit/fwd.hpp"
#include "kit/core/geometry.hpp"

#include <cstdint>
#include <optional>

namespace kit {

// The pointer as a widget sees it: at a point, or unavailable (outside the window, or
// taken by a layer above).
class Cursor {
public:
    Cursor() = default;
    explicit Cursor(Point p)
        : m_position(p)
    {
    }
    static Cursor unavailable() { return {}; }

    bool is_available() const { return m_position.has_value(); }
    std::optional<Point> position() const { return m_position; }
    bool is_over(Rectangle const& bounds) const { return m_position && bounds.contains(*m_position); }
    std::optional<Point> position_over(Rectangle const& bounds) const { return is_over(bounds) ? m_position : std::nullopt; }
    Cursor translated(float dx, float dy) const { return m_position ? Cursor(Point { m_position->x + dx, m_position->y + dy }) : Cursor(); }

private:
    std::optional<Point> m_position;
};

// What the pointer should look like; None states no preference, so layers below decide.
enum class Interaction : std::uint8_t {
    None,
    Idle,
    Pointer,
    Grab,
    Grabbing,
    Crosshair,
    Text,
    ResizeHorizontal,
    ResizeVertical,
    NotAllowed,
    // Over a scroll bar: the arrow, and a press there is the bar's even where the
    // window's resize bands lie.
    ScrollBar,
};

}
