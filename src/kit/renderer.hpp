#pragma once

#include "kit/fwd.hpp"
#include "kit/border.hpp"
#include "kit/core/geometry.hpp"
#include "kit/image.hpp"
#include "kit/path.hpp"
#include "kit/theme.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace kit {

struct Quad {
    Rectangle bounds {};
    Border border {};
    Shadow shadow {};
    // Rounds the bounds to whole device pixels.
    bool snap { false };
};

// Translations and scales only, so rectangles stay rectangles.
struct Transform {
    float scale_x { 1 };
    float scale_y { 1 };
    float translate_x { 0 };
    float translate_y { 0 };

    static Transform translate(Vector v) { return { 1, 1, v.x, v.y }; }
    static Transform scale(float s) { return { s, s, 0, 0 }; }
    // translate(p) × scale(s) × translate(−p).
    static Transform scale_about(Point p, float s) { return { s, s, p.x - s * p.x, p.y - s * p.y }; }

    // This after `inner`: points go through `inner` first.
    Transform then(Transform const& outer) const;
    Point apply(Point p) const { return { p.x * scale_x + translate_x, p.y * scale_y + translate_y }; }
    Rectangle apply(Rectangle const& r) const;
    bool operator==(Transform const&) const = default;
};

// Squares of one size and colour repeated at one step, as a dotted background: the
// square whose top-left corner is `first`, and every one a whole number of steps
// right of and below it whose corner lies left of and above `end`.
struct Grid {
    Point first {};
    Point end {};
    float step { 1 };
    float size { 1 };
};

struct ParagraphDraw;

namespace renderer_detail {
struct Layer;
}

// Records a frame's drawing per layer and paints it on flush. Inside a layer quads
// lie under geometry, images and text whatever the call order; layers stack in the
// order they were started.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(Renderer const&) = delete;
    Renderer& operator=(Renderer const&) = delete;

    void fill_quad(Quad const&, Color background);
    // Drawn beneath the layer's quads. Where the step is a whole number of device
    // pixels every row is the same picture, painted once and then blitted per row.
    void fill_grid(Grid const&, Color);
    void draw_image(Image const&, Rectangle bounds, float corner_radius = 0, float opacity = 1);
    void fill_path(Path const&, Color);
    void stroke_path(Path const&, Stroke const&);
    void draw_geometry(Geometry const&, Point at = {});
    // With tiles, the scene is kept drawn in them across frames (scene_tiles.hpp).
    void draw_scene(SceneCache const&, Transform camera, Rectangle clip, SceneTiles* tiles = nullptr);
    // Text is drawn through the text engine's glyph runs (text_draw.hpp).
    void draw_glyphs(ParagraphDraw);

    void start_layer(Rectangle clip);
    void end_layer();
    void start_transform(Transform);
    void end_transform();
    void with_layer(Rectangle clip, std::function<void()> const& draw);
    void with_transform(Transform, std::function<void()> const& draw);
    void with_translation(Vector, std::function<void()> const& draw);

    // The clip of what is drawn now, in the same coordinates as what is drawn.
    Rectangle current_clip() const;

    // Paints the recording at the painter's device pixel ratio, then forgets it.
    void flush(QPainter&, float scale_factor);
    void clear();

private:
    renderer_detail::Layer& current();

    std::vector<std::unique_ptr<renderer_detail::Layer>> m_layers {};
    std::vector<std::size_t> m_stack {};
};

}
