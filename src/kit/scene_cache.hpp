#pragma once

#include "kit/fwd.hpp"
#include "kit/path.hpp"
#include "kit/theme.hpp"

#include <cstdint>
#include <optional>
#include <vector>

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
    };

    SceneCache();

    std::uint64_t id() const { return m_id; }
    std::uint64_t version() const { return m_version; }
    std::vector<Shape> const& shapes() const { return m_shapes; }

    void clear();
    void fill(Path const&, Color, std::optional<std::uint32_t> group = std::nullopt);
    // A stroke becomes the fill of its outline.
    void stroke(Path const&, Stroke const&, std::optional<std::uint32_t> group = std::nullopt);
    void recolor(std::uint32_t group, Color);
    // One shape's colour, by its place in `shapes()`.
    void set_color(std::size_t shape, Color);

private:
    std::uint64_t m_id;
    std::uint64_t m_version { 0 };
    std::vector<Shape> m_shapes {};
};

}
