#pragma once

#include "kit/fwd.hpp"
#include "kit/core/geometry.hpp"
#include "kit/path.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace kit {

namespace frame_detail {
struct Op;
}

// Recorded canvas drawing, drawn again as often as needed.
class Geometry {
public:
    Geometry() = default;
    void paint(QPainter&) const;
    bool is_empty() const { return !m_ops || m_ops->empty(); }

private:
    friend class Frame;
    std::shared_ptr<std::vector<frame_detail::Op> const> m_ops;
};

// What a canvas program draws into: a recording of fills, strokes and text with
// save/restore, translate, scale and clip.
class Frame {
public:
    explicit Frame(Size size);
    ~Frame();

    Size size() const { return m_size; }
    Point center() const { return { m_size.width / 2, m_size.height / 2 }; }

    void fill(Path const&, Color);
    void stroke(Path const&, Stroke const&);
    // One line of text centred both ways on `center`, in Inter of `weight` with line
    // height 1.3.
    void fill_text_centered(std::string text, Point center, float size, Color, std::uint16_t weight = 400);

    void save();
    void restore();
    void translate(Vector);
    void scale(float);
    void clip(Rectangle);

    Geometry into_geometry() &&;

private:
    Size m_size;
    std::vector<frame_detail::Op> m_ops;
};

// A geometry cache owned by the caller: recorded once, drawn until its owner clears it.
class GeometryCache {
public:
    Geometry draw(Size size, std::function<void(Frame&)> const& record);
    void clear() { m_geometry.reset(); }

private:
    std::optional<Size> m_size;
    std::optional<Geometry> m_geometry;
};

}
