#pragma once

#include "kit/fwd.hpp"
#include "kit/border.hpp"
#include "kit/core/geometry.hpp"
#include "kit/theme.hpp"

#include <QPainterPath>

#include <vector>

namespace kit {

// A 2-D path of lines and curves, in the coordinates of whoever draws it.
class Path {
public:
    // Filled by the non-zero rule: overlapping pieces of one path stay filled.
    Path();

    Path& move_to(Point);
    Path& line_to(Point);
    Path& quadratic_to(Point control, Point to);
    Path& cubic_to(Point c1, Point c2, Point to);
    Path& close();
    Path& circle(Point center, float radius);
    Path& rectangle(Rectangle);
    Path& rounded_rectangle(Rectangle, Radius);

    static Path line(Point from, Point to) { return Path().move_to(from).line_to(to); }
    static Path of_circle(Point c, float r) { return Path().circle(c, r); }
    static Path of_rectangle(Rectangle r) { return Path().rectangle(r); }
    static Path of_rounded_rectangle(Rectangle r, Radius radius) { return Path().rounded_rectangle(r, radius); }

    QPainterPath const& qt() const { return m_path; }

private:
    QPainterPath m_path {};
};

enum class LineCap : std::uint8_t {
    Butt,
    Round,
    Square,
};

enum class LineJoin : std::uint8_t {
    Miter,
    Round,
    Bevel,
};

struct Stroke {
    Color color {};
    float width { 1 };
    LineCap cap { LineCap::Butt };
    LineJoin join { LineJoin::Miter };
    // On and off lengths in pixels, repeating; empty for a solid line.
    std::vector<float> dash {};
    float dash_offset { 0 };
};

}
