#pragma once

// The flat drawing of a laid-out map that every drawing export writes: items in
// drawing order, one text entry per node with its glyphs placed, and the area the
// file covers. Every decision about how an exported map looks is made here, so
// SVG, HTML, PNG and PDF show the same picture. A scene owns all its data and may
// move to another thread.

#include "base/color.hpp"
#include "mindmap/layout/connection.hpp"
#include "mindmap/layout/layout.hpp"
#include "mindmap/layout/measure.hpp"
#include "mindmap/mindmap.hpp"
#include "text/fwd.hpp"
#include "theme/theme.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mindmap::scene {

using base::Color;
using mindmap::NodeId;
using mindmap::layout::Rect;

struct Point {
    float x { 0 };
    float y { 0 };
    bool operator==(Point const&) const = default;
};

struct Size {
    float width { 0 };
    float height { 0 };
    bool operator==(Size const&) const = default;
};

// The note file each linked node points to, as the caller resolved them.
using NoteLinks = std::unordered_map<NodeId, std::filesystem::path>;

// What a scene is built from; borrowed for the build only.
struct ExportSource {
    NoteLinks const& note_links;
    mindmap::Map const& map;
    mindmap::layout::NodeBoxes const& boxes;
    mindmap::layout::MeasureCache const& measures;
    theme::ThemeId theme { 0 };
    bool grid { true };
};

struct PathSegment {
    enum class Kind : std::uint8_t { MoveTo, LineTo, QuadTo, CurveTo, Close };
    Kind kind { Kind::MoveTo };
    // MoveTo and LineTo use `to`; QuadTo adds `c1`; CurveTo `c1` and `c2`.
    Point c1;
    Point c2;
    Point to;

    static PathSegment move_to(Point p) { return { Kind::MoveTo, {}, {}, p }; }
    static PathSegment line_to(Point p) { return { Kind::LineTo, {}, {}, p }; }
    static PathSegment quad_to(Point c, Point p) { return { Kind::QuadTo, c, {}, p }; }
    static PathSegment curve_to(Point a, Point b, Point p) { return { Kind::CurveTo, a, b, p }; }
    static PathSegment close() { return { Kind::Close, {}, {}, {} }; }

    bool operator==(PathSegment const&) const = default;
};

struct ExportItem {
    enum class Kind : std::uint8_t {
        Branch, // a line from parent to child shaped by the line style
        RoundRect, // a rounded rectangle, filled and stroked
        Segment, // a horizontal segment
        Stroke, // a stroked path
        Fill, // a path filled in the stroke colour
    };
    Kind kind { Kind::Branch };
    map_style::LineStyle line_style { map_style::LineStyle::Curved }; // Branch only
    Point start; // Branch and Segment
    Point end; // Branch and Segment (end.y == start.y for a Segment)
    float radius { 0 }; // RoundRect
    Rect rect; // RoundRect
    std::vector<PathSegment> segments; // Stroke and Fill
    Color fill; // RoundRect only
    Color stroke; // for Fill, the fill colour
    float stroke_width { 0 };
};

struct ExportGlyph {
    text::FontId font { 0 };
    // The glyph's origin on its baseline, in map coordinates.
    float x { 0 };
    float y { 0 };
    // Byte offsets of the characters it stands for in its run's text.
    std::uint64_t start { 0 };
    std::uint64_t end { 0 };
    std::uint32_t flags { 0 };
    float size { 0 };
    float advance { 0 };
    std::uint16_t glyph { 0 };
    std::uint16_t weight { 0 };
};

struct ExportText {
    struct TextPart {
        std::string text; // as drawn: line breaks shown as spaces
        std::vector<ExportGlyph> glyphs;
        float x { 0 }; // left edge
        float y { 0 }; // baseline of the first line
        float font_size { 0 };
        float text_width { 0 }; // the measured width, SVG's text length
        std::uint8_t weight_index { 3 }; // among the nine weights 100 to 900

        std::uint16_t weight() const { return std::uint16_t(100 * (weight_index + 1)); }
    };
    struct NoteMarker {
        std::vector<ExportGlyph> glyphs;
        float x { 0 }; // top-left corner
        float y { 0 };
        float size { 0 }; // side of its square
        Color color;
    };
    std::optional<TextPart> text;
    std::optional<NoteMarker> note_marker;
    std::optional<std::string> link; // a "file:" URL
    Rect box; // the node's rectangle, the clickable area of the link
};

struct ExportScene {
    std::vector<ExportItem> items; // earlier items lie under later ones
    std::vector<ExportText> texts; // drawn above all items
    Rect bounds; // the union of all node boxes and connection paths
    Point origin; // the exported area: bounds and a margin of 48, on whole pixels
    Size size;
    Color background;
    Color text_color;
    bool grid_shown { false };
    std::optional<Color> grid_color; // set when the grid is shown
};

// The map's picture with the source's theme. Changes nothing in the map.
ExportScene build_scene(ExportSource const&);

// One run of glyphs to draw, borrowed from its scene.
struct GlyphRun {
    std::string_view text; // empty for a note marker
    Color color;
    std::span<ExportGlyph const> glyphs;
};

// The glyph runs of a scene: each entry's text part, then its note marker.
class GlyphRuns {
public:
    explicit GlyphRuns(ExportScene const& scene)
        : m_scene(scene)
    {
    }
    std::optional<GlyphRun> next();

private:
    ExportScene const& m_scene;
    std::size_t m_text { 0 };
    bool m_marker_next { false };
};

// The outline of a Branch, RoundRect, Segment, Stroke or Fill item.
std::vector<PathSegment> connection_path(ExportItem const&);

// The pieces of the picture the map canvas draws the same way (mindmap/canvas/scene).
// Where a branch line leaves its parent's box and meets its child's: the facing
// edges, at the bottom edge under the underline shape below the roots, else at
// the middle.
std::pair<Point, Point> branch_ends(map_style::NodeShape, mindmap::layout::NodeBox const& parent,
    mindmap::layout::NodeBox const& child);
// The branch line from start to end in a line style.
std::vector<PathSegment> branch_path(Point start, Point end, map_style::LineStyle);
// The width of the branch line to a child at this depth.
float branch_width(map_style::NodeShape, std::uint32_t depth);
// The corner radius of a node's box; the underline shape's boxes (roots only) are pills.
float corner_radius(map_style::NodeShape, float height);
// The border of a boxed node, or the underline of an underlined one.
float outline_width(map_style::NodeShape, std::uint32_t depth);
// A node label's text size and its inset from the box's left and top edges.
struct TextMetrics {
    float size;
    float px;
    float py;
};
TextMetrics text_metrics(std::uint32_t depth, bool underline);
// The polyline dashed 7 on, 5 off from its first point, the run carried across
// segments; a last run is kept only with two points. Given `near`, only the runs
// whose points' bounds meet it are kept: the others are walked, not made.
std::vector<PathSegment> dashes(std::vector<mindmap::layout::Point> const& polyline,
    std::optional<mindmap::layout::Rect> const& near = std::nullopt);
// A closed circle of the end-dot radius.
void append_dot(Point centre, std::vector<PathSegment>& out);
// The arrowhead triangles and end dots of a connection, to be filled.
std::vector<PathSegment> heads_and_dots(mindmap::layout::ConnectionPath const&);

// The paragraph's glyphs with its top-left corner at (x, y).
std::vector<ExportGlyph> place_glyphs(text::Paragraph const&, Point at);

}
