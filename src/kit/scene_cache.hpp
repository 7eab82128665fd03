#pragma once

#include "kit/fwd.hpp"
#include "kit/path.hpp"
#include "kit/theme.hpp"

#include <QPen>

#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

namespace kit {

// Filled shapes in map coordinates, each with a colour and an optional recolour
// group. It has an identity from a process-wide counter and a version that grows
// whenever what it holds changes; recolouring rewrites colours in place.
class SceneCache {
public:
    struct Shape {
        QPainterPath path {};
        Color color {};
        std::optional<std::uint32_t> group {};
        // The path's bounds, so drawing passes over shapes outside the clip.
        QRectF bounds {};
        // A stroke is drawn with its pen when shown rather than turned into its
        // outline when made: most shapes of a large map are never on screen.
        std::optional<QPen> pen {};
        // The path's points and the pen, colour aside: two shapes of one print draw the
        // same pixels in the same colour.
        std::uint64_t print { 0 };
        // How far the pen reaches past the path's points.
        float reach { 0 };
    };

    SceneCache();

    std::uint64_t id() const { return m_id; }
    std::uint64_t version() const { return m_version; }
    std::vector<Shape> const& shapes() const { return m_shapes; }

    void clear();
    void fill(Path const&, Color, std::optional<std::uint32_t> group = std::nullopt);
    // A stroke keeps its pen; its colour is the shape's.
    void stroke(Path const&, Stroke const&, std::optional<std::uint32_t> group = std::nullopt);
    void recolor(std::uint32_t group, Color);
    // One shape's colour, by its place in `shapes()`.
    void set_color(std::size_t shape, Color);

    // The shapes that meet `visible` (in the scene's coordinates), under the painter's transform.
    void paint(QPainter&, QRectF const& visible) const;
    static void paint_shape(QPainter&, Shape const&);

private:
    std::uint64_t m_id;
    std::uint64_t m_version { 0 };
    std::vector<Shape> m_shapes {};
};

}
