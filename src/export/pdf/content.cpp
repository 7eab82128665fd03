#include "export/pdf/content.hpp"

#include "export/pdf/fonts.hpp"
#include "export/pdf/page.hpp"
#include "export/pdf/writer.hpp"
#include "mindmap/scene/scene.hpp"

#include <cmath>
#include <fmt/format.h>

namespace export_::pdf {

namespace {

constexpr float GRID_SPACING = 24;
constexpr float GRID_DOT = 2;
// Glyphs that land within this many thousandths of the em of where the advance of
// the glyph before them ends need no position adjustment.
constexpr float ADJUSTMENT_THRESHOLD = 0.5f;

using Kind = mindmap::scene::ExportItem::Kind;

// PDF has no alpha without transparency groups, so translucent text is written as
// its colour laid over the background.
base::Color over(base::Color color, base::Color background)
{
    auto mix = [&](float c, float bg) { return bg * (1 - color.a) + c * color.a; };
    return { mix(color.r, background.r), mix(color.g, background.g), mix(color.b, background.b), 1 };
}

void append_numbers(std::string& out, std::initializer_list<float> values)
{
    bool first = true;
    for (float v : values) {
        if (!first)
            out.push_back(' ');
        append_number(out, v);
        first = false;
    }
}

void write_items(std::string& out, mindmap::scene::ExportScene const& scene)
{
    for (auto const& item : scene.items) {
        out += format_rgb(item.stroke);
        out += " RG ";
        append_number(out, item.stroke_width);
        out += " w ";
        if (item.kind == Kind::RoundRect || item.kind == Kind::Fill) {
            out += format_rgb(item.kind == Kind::RoundRect ? item.fill : item.stroke);
            out += " rg ";
        }
        write_path(out, mindmap::scene::connection_path(item));
        switch (item.kind) {
        case Kind::RoundRect:
            out += "B\n";
            break;
        case Kind::Fill:
            out += "f\n";
            break;
        case Kind::Branch:
        case Kind::Segment:
        case Kind::Stroke:
            out += "S\n";
            break;
        }
    }
}

void write_text(std::string& out, mindmap::scene::ExportScene const& scene, GlyphTable const& table)
{
    out += "BT\n";
    std::size_t occurrence = 0;
    std::optional<base::Color> colour_before;
    mindmap::scene::GlyphRuns runs(scene);
    while (auto run = runs.next()) {
        if (colour_before != run->color) {
            out += format_rgb(over(run->color, scene.background));
            out += " rg\n";
            colour_before = run->color;
        }
        bool is_open = false;
        mindmap::scene::ExportGlyph const* before = nullptr;
        std::size_t font_before = 0;
        auto close_array = [&] {
            if (is_open)
                out += "] TJ\n";
            is_open = false;
        };
        // A cluster of several glyphs (a conjunct, a vowel sign drawn before its
        // consonant, a letter and its marks) is one span that copies as its text, so
        // readers give it back whole over its whole width, not letter by glyph.
        bool in_span = false;
        std::span<mindmap::scene::ExportGlyph const> const glyphs = run->glyphs;
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            auto const& glyph = glyphs[i];
            bool const has_more = i + 1 < glyphs.size() && !starts_cluster(glyphs, i + 1);
            if (starts_cluster(glyphs, i) && has_more) {
                if (auto characters = cluster_text(run->text, glyph.start, glyph.end)) {
                    close_array();
                    out += "/Span << /ActualText " + text_string(*characters) + " >> BDC\n";
                    in_span = true;
                }
            }
            std::size_t index = table.occurrences[occurrence++];
            std::size_t font = index / GLYPHS_PER_FONT;
            std::size_t code = index % GLYPHS_PER_FONT;
            if (is_open && font == font_before && glyph.size == before->size && glyph.y == before->y) {
                std::size_t before_index = table.occurrences[occurrence - 2];
                float advance_end = before->x + before->size * table.glyphs[before_index].width / 1000.0f;
                float adjustment = 1000.0f * (advance_end - glyph.x) / glyph.size;
                if (std::abs(adjustment) >= ADJUSTMENT_THRESHOLD)
                    append_number(out, adjustment);
            } else {
                close_array();
                fmt::format_to(std::back_inserter(out), "/F{} ", font);
                append_number(out, glyph.size);
                out += " Tf 1 0 0 -1 ";
                append_numbers(out, { glyph.x, glyph.y });
                out += " Tm [";
                is_open = true;
            }
            fmt::format_to(std::back_inserter(out), "<{:02x}>", code);
            before = &glyph;
            font_before = font;
            if (in_span && !has_more) {
                close_array();
                out += "EMC\n";
                in_span = false;
            }
        }
        close_array();
    }
    out += "ET\n";
}

}

std::string content_stream(mindmap::scene::ExportScene const& scene, GlyphTable const& table, Page const& page)
{
    float const ox = scene.origin.x, oy = scene.origin.y;
    float const w = scene.size.width, h = scene.size.height;
    std::string out;
    // Map coordinates (y down) onto the page (y up), with round caps and joins.
    append_numbers(out, { page.scale });
    out += " 0 0 ";
    append_numbers(out, { -page.scale, -page.scale * ox, page.scale * oy + page.height });
    out += " cm 1 J 1 j\n";
    // The page always has its background: a PDF page has no transparent one.
    out += format_rgb(scene.background);
    out += " rg ";
    append_numbers(out, { ox, oy, w, h });
    out += " re f\n";
    if (scene.grid_shown) {
        out += "/Pattern cs /Grid scn ";
        append_numbers(out, { ox, oy, w, h });
        out += " re f\n";
    }
    write_items(out, scene);
    write_text(out, scene, table);
    return out;
}

void write_grid_pattern(PdfWriter& writer, mindmap::scene::ExportScene const& scene, Page const& page)
{
    std::string spacing;
    append_shortest(spacing, GRID_SPACING);
    std::string extra = fmt::format(" /Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 {0} {0}] "
                                    "/XStep {0} /YStep {0} /Resources << >> /Matrix [",
        spacing);
    // The cell (0, 0) lands on the map point (−1, −1), so each dot is centred on a
    // multiple of the spacing.
    append_numbers(extra,
        { page.scale, 0, 0, -page.scale, page.scale * (-1 - scene.origin.x),
            page.scale * (scene.origin.y + 1) + page.height });
    extra += "]";
    std::string dot = number(GRID_DOT);
    std::string data = fmt::format("{} rg 0 0 {} {} re f", format_rgb(scene.grid_color.value_or(base::Color {})), dot, dot);
    write_stream(writer, GRID_OBJECT, extra, data);
}

}
