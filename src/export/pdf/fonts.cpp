/*
 * Turns the glyphs of a scene into Type3 fonts whose text can be copied as the characters it was
 * drawn for. The table is built first, with an index for every glyph drawn; outlines or colour
 * pictures are then filled in, and only after that can colour glyphs be counted and the fonts
 * written. An entry's place in the table fixes its font, code and object number, so the order must
 * not change once it is built.
 */
#include "export/pdf/fonts.hpp"

#include "export/pdf/writer.hpp"
#include "export/text_error.hpp"
#include "mindmap/scene/scene.hpp"
#include "text/font_system.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <map>
#include <optional>

namespace export_::pdf {

namespace {

constexpr std::string_view TO_UNICODE_HEADER = "/CIDInit /ProcSet findresource begin\n"
                                               "12 dict begin\n"
                                               "begincmap\n"
                                               "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                                               "/CMapName /Adobe-Identity-UCS def\n"
                                               "/CMapType 2 def\n"
                                               "1 begincodespacerange\n"
                                               "<00> <ff>\n"
                                               "endcodespacerange\n";
// The two ends close the two dictionaries that the header opens with begin.
constexpr std::string_view TO_UNICODE_TAIL = "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
// A bfchar block holds at most 100 entries.
constexpr std::size_t BFCHAR_BLOCK = 100;

struct KeyHash {
    std::size_t operator()(text::GlyphKey const& key) const
    {
        std::size_t h = std::hash<std::uint64_t>()(key.font);
        auto mix = [&](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
        mix(key.glyph);
        mix(key.weight);
        mix(key.flags);
        return h;
    }
};

std::vector<mindmap::scene::PathSegment> to_segments(std::vector<text::PathCommand> const& commands)
{
    using Verb = text::PathCommand::Verb;
    using mindmap::scene::PathSegment;
    std::vector<mindmap::scene::PathSegment> segments;
    segments.reserve(commands.size());
    for (auto const& c : commands) {
        switch (c.verb) {
        case Verb::Move:
            segments.push_back(mindmap::scene::PathSegment::move_to({ c.x, c.y }));
            break;
        case Verb::Line:
            segments.push_back(mindmap::scene::PathSegment::line_to({ c.x, c.y }));
            break;
        case Verb::Quad:
            segments.push_back(mindmap::scene::PathSegment::quad_to({ c.x1, c.y1 }, { c.x, c.y }));
            break;
        case Verb::Cubic:
            segments.push_back(mindmap::scene::PathSegment::curve_to({ c.x1, c.y1 }, { c.x2, c.y2 }, { c.x, c.y }));
            break;
        case Verb::Close:
            segments.push_back(mindmap::scene::PathSegment::close());
            break;
        }
    }
    return segments;
}

struct Box {
    // Starts inside out, so the first point added becomes all four sides. A single point therefore
    // counts as not empty, with x0 equal to x1.
    float x0 { std::numeric_limits<float>::infinity() };
    float y0 { std::numeric_limits<float>::infinity() };
    float x1 { -std::numeric_limits<float>::infinity() };
    float y1 { -std::numeric_limits<float>::infinity() };

    bool is_empty() const { return x0 > x1; }
    void add(mindmap::scene::Point p)
    {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    void add(Box const& other)
    {
        // An empty box has infinite corners, and adding them as points would stretch this one to
        // infinity.
        if (other.is_empty())
            return;
        add(mindmap::scene::Point { other.x0, other.y0 });
        add(mindmap::scene::Point { other.x1, other.y1 });
    }
    // "x0 y0 x1 y1", whole units outward; four zeros when empty.
    std::string text() const
    {
        if (is_empty())
            return "0 0 0 0";
        // Rounding outward keeps the whole glyph inside the box it declares: −3.2, 0, 512.4, 700
        // becomes −4, 0, 513, 700.
        return fmt::format("{} {} {} {}", number(std::floor(x0)), number(std::floor(y0)), number(std::ceil(x1)),
            number(std::ceil(y1)));
    }
};

// Around every point of the outline, control points included.
Box outline_box(std::vector<mindmap::scene::PathSegment> const& outline)
{
    using Kind = mindmap::scene::PathSegment::Kind;
    Box box;
    for (auto const& s : outline) {
        switch (s.kind) {
        // A curve stays within the hull of its end and control points, so this box may be larger
        // than the glyph but never cuts it. The cases fall through from the most points to the
        // fewest.
        case Kind::CurveTo:
            box.add(s.c2);
            [[fallthrough]];
        case Kind::QuadTo:
            box.add(s.c1);
            [[fallthrough]];
        case Kind::MoveTo:
        case Kind::LineTo:
            box.add(s.to);
            break;
        case Kind::Close:
            break;
        }
    }
    return box;
}

std::string to_unicode_map(std::span<PdfGlyph const> glyphs)
{
    // Every code gets a line, an empty one for a glyph that stands for nothing:
    // without it readers guess a character from the glyph's name.
    std::string out(TO_UNICODE_HEADER);
    // A full font of 256 glyphs gives blocks of 100, 100 and 56. Codes count from the start of the
    // span, which must therefore begin at the font's first glyph.
    for (std::size_t block = 0; block < glyphs.size(); block += BFCHAR_BLOCK) {
        std::size_t count = std::min(BFCHAR_BLOCK, glyphs.size() - block);
        fmt::format_to(std::back_inserter(out), "{} beginbfchar\n", count);
        for (std::size_t code = block; code < block + count; ++code) {
            fmt::format_to(std::back_inserter(out), "<{:02x}> <", code);
            // A glyph for "fi" is written as <00660069>; a character beyond U+FFFF becomes its
            // surrogate pair.
            for (char16_t unit : unicode::to_utf16(glyphs[code].text.value_or(std::string())))
                fmt::format_to(std::back_inserter(out), "{:04x}", static_cast<unsigned>(unit));
            out += ">\n";
        }
        out += "endbfchar\n";
    }
    out += TO_UNICODE_TAIL;
    return out;
}

}

std::optional<std::string> cluster_text(std::string_view text, std::uint64_t start, std::uint64_t end)
{
    // The range is checked before the boundaries are looked up in the text. An empty range is
    // valid and gives an empty string, which callers treat differently from none.
    if (start > end || end > text.size())
        return std::nullopt;
    if (!unicode::is_char_boundary(text, start) || !unicode::is_char_boundary(text, end))
        return std::nullopt;
    return unicode::without_controls(text.substr(start, end - start));
}

bool starts_cluster(std::span<mindmap::scene::ExportGlyph const> glyphs, std::size_t i)
{
    // Only the neighbour before is compared, so the glyphs of a cluster must be adjacent in the
    // run.
    return i == 0 || glyphs[i - 1].start != glyphs[i].start || glyphs[i - 1].end != glyphs[i].end;
}

std::size_t GlyphTable::glyph_count(std::size_t font) const
{
    std::size_t first = font * GLYPHS_PER_FONT;
    // With 300 glyphs, font 0 has 256, font 1 has 44 and font 2 has none; the comparison keeps the
    // unsigned subtraction from wrapping.
    return first >= glyphs.size() ? 0 : std::min(GLYPHS_PER_FONT, glyphs.size() - first);
}

std::size_t GlyphTable::colour_count() const
{
    // Zero until fetch_outlines has run, which is what sets the pictures.
    return static_cast<std::size_t>(std::count_if(glyphs.begin(), glyphs.end(), [](PdfGlyph const& g) { return g.colour.has_value(); }));
}

GlyphTable build_glyph_table(mindmap::scene::ExportScene const& scene)
{
    GlyphTable table;
    std::unordered_map<text::GlyphKey, std::size_t, KeyHash> index;
    // One glyph drawn for different texts (the missing-glyph box above all) gets an
    // entry per text, keyed by its first entry and the text, so copied text is
    // always what was drawn.
    std::map<std::pair<std::size_t, std::string>, std::size_t, std::less<>> by_text;
    mindmap::scene::GlyphRuns runs(scene);
    while (auto run = runs.next()) {
        std::span<mindmap::scene::ExportGlyph const> const glyphs = run->glyphs;
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            auto const& glyph = glyphs[i];
            // Setting no-hinting on every key lets occurrences that differ only in that flag share
            // an entry.
            text::GlyphKey key { glyph.font, glyph.glyph, glyph.weight, glyph.flags | text::FLAG_NO_HINTING };
            auto [found, is_new] = index.try_emplace(key, table.glyphs.size());
            // An advance of 8 at size 16 gives 500. Later occurrences do not change the width;
            // write_text makes up for differences with position adjustments.
            if (is_new)
                table.glyphs.push_back({ key, glyph.advance / glyph.size * 1000.0f, {}, {}, {} });
            std::size_t chosen = found->second;
            // Glyphs sharing one range draw one cluster; only its first stands for
            // the characters, so copied text holds each character once. Controls
            // draw nothing and are not copied either.
            std::optional<std::string> characters;
            // An empty string here, not none: it is compared like any other text, so a glyph that
            // begins one cluster and continues another gets two entries.
            if (!starts_cluster(glyphs, i))
                characters.emplace();
            else
                characters = cluster_text(run->text, glyph.start, glyph.end);
            auto& entry = table.glyphs[chosen];
            if (characters && !entry.text) {
                entry.text = std::move(characters);
            } else if (characters && *entry.text != *characters) {
                // If a glyph is drawn for "a", then "b", then "b" again, "a" stays on the first
                // entry, the first "b" adds a second one and the last finds it here. The key
                // copies the characters, so they can be moved into the entry afterwards.
                auto [other, is_other_new] = by_text.try_emplace({ chosen, *characters }, table.glyphs.size());
                if (is_other_new) {
                    // Built before the push, which may reallocate the vector and leave the
                    // reference to the first entry dangling.
                    PdfGlyph copy { entry.key, entry.width, std::move(characters), {}, {} };
                    table.glyphs.push_back(std::move(copy));
                }
                chosen = other->second;
            }
            // write_text walks the runs in the same order and takes one index per glyph, so
            // exactly one must be pushed for each, whatever its text.
            table.occurrences.push_back(chosen);
        }
    }
    return table;
}

base::Result<void, std::string> fetch_outlines(GlyphTable& table)
{
    for (auto& glyph : table.glyphs) {
        auto const face = text::font_system().face(glyph.key.font);
        // Stops at the first unknown font and leaves the table partly filled, so it must not be
        // written after a failure.
        if (!face)
            return base::Err { std::string(TEXT_CANNOT_BE_DRAWN) };
        if (face->has_color) {
            auto const& k = glyph.key;
            auto image = text::rasterize_glyph({ k.font, k.glyph, k.weight, k.flags, COLOUR_GLYPH_PIXELS, 0 });
            // A colour font can also hold glyphs without a colour picture; those go on to the
            // outline below.
            if (image && image->kind == text::GlyphImage::Kind::Color) {
                glyph.colour = std::move(*image);
                continue;
            }
        }
        // No outline is a glyph that draws nothing, such as a space.
        if (auto commands = text::glyph_outline(glyph.key))
            glyph.outline = to_segments(*commands);
    }
    return base::Ok {};
}

// With fonts starting at 7, font 1 is object 7 + 258 = 265.
std::size_t font_object(std::size_t first, std::size_t font)
{
    // Every font before the last is full, and takes its glyphs and two objects more.
    return first + font * (GLYPHS_PER_FONT + 2);
}

namespace {

// A colour glyph's picture as an image with a soft mask: straight RGB and the alpha.
void write_colour_image(PdfWriter& writer, text::GlyphImage const& image, std::size_t object)
{
    std::size_t const pixels = std::size_t(image.width) * std::size_t(image.height);
    std::string rgb, alpha;
    rgb.reserve(pixels * 3);
    alpha.reserve(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        std::uint8_t const* p = image.pixels.data() + i * 4;
        unsigned const a = p[3];
        // The pixels hold colour already multiplied by alpha, while the reader applies the mask
        // itself, so the alpha is divided out, rounding to nearest: 64 at alpha 128 becomes (16320
        // + 64) / 128 = 128. Alpha 0 would divide by zero and gives black, which the mask hides.
        for (int c = 0; c < 3; ++c)
            rgb.push_back(static_cast<char>(a == 0 ? 0 : std::min(255u, (p[c] * 255u + a / 2) / a)));
        alpha.push_back(static_cast<char>(a));
    }
    std::string const size = fmt::format("/Width {} /Height {} /BitsPerComponent 8", image.width, image.height);
    write_stream(writer, object, fmt::format("/Type /XObject /Subtype /Image {} /ColorSpace /DeviceRGB /SMask {} 0 R", size, object + 1), rgb);
    write_stream(writer, object + 1, fmt::format("/Type /XObject /Subtype /Image {} /ColorSpace /DeviceGray", size), alpha);
}

// The procedure of a colour glyph: a coloured glyph (d0) that draws its picture,
// placed in glyph space at 1000 units to the em.
Box colour_procedure(std::string& procedure, text::GlyphImage const& image, std::size_t picture)
{
    float const unit = 1000.0f / COLOUR_GLYPH_PIXELS;
    float const left = unit * static_cast<float>(image.left);
    // The picture's rows run down and glyph space runs up. At 7.8125 units a pixel, a top of −100
    // and a height of 120 put the bottom at −156.25 and the upper edge at 781.25.
    float const bottom = -unit * static_cast<float>(image.top + image.height);
    float const width = unit * static_cast<float>(image.width);
    float const height = unit * static_cast<float>(image.height);
    // The caller has already written the advance, the first operand of d0. An image fills the unit
    // square, so the matrix that follows stretches it to size.
    procedure += " 0 d0\nq ";
    append_number(procedure, width);
    procedure += " 0 0 ";
    append_number(procedure, height);
    procedure += ' ';
    append_number(procedure, left);
    procedure += ' ';
    append_number(procedure, bottom);
    fmt::format_to(std::back_inserter(procedure), " cm /C{} Do Q\n", picture);
    Box box;
    box.add(mindmap::scene::Point { left, bottom });
    box.add(mindmap::scene::Point { left + width, bottom + height });
    return box;
}

}

void write_fonts(PdfWriter& writer, GlyphTable const& table, std::size_t first, std::size_t first_image)
{
    // Counts on across fonts without a reset, so picture names and object numbers follow the order
    // of the whole table.
    std::size_t picture = 0;
    for (std::size_t k = 0; k < table.font_count(); ++k) {
        std::size_t const f = font_object(first, k);
        std::size_t const n = table.glyph_count(k);
        std::span<PdfGlyph const> glyphs(table.glyphs.data() + k * GLYPHS_PER_FONT, n);
        std::string char_procs, differences, widths, pictures;
        Box font_box;
        for (std::size_t i = 0; i < n; ++i) {
            PdfGlyph const& glyph = glyphs[i];
            // The name links code to procedure: Differences gives code i the name /g followed by
            // i, and CharProcs finds the stream under it.
            fmt::format_to(std::back_inserter(char_procs), " /g{} {} 0 R", i, f + 2 + i);
            fmt::format_to(std::back_inserter(differences), " /g{}", i);
            widths.push_back(' ');
            append_number(widths, glyph.width);
            Box box = outline_box(glyph.outline);
            std::string procedure;
            append_number(procedure, glyph.width);
            if (glyph.colour) {
                std::size_t const object = first_image + 2 * picture;
                write_colour_image(writer, *glyph.colour, object);
                fmt::format_to(std::back_inserter(pictures), " /C{} {} 0 R", picture, object);
                font_box.add(colour_procedure(procedure, *glyph.colour, picture));
                ++picture;
            } else if (box.is_empty()) {
                // A glyph that draws nothing still needs a procedure, which declares its advance.
                procedure += " 0 0 0 0 0 d1\n";
            } else {
                // A d1 glyph sets no colour of its own and takes the text's fill colour, so one
                // entry serves text of every colour.
                procedure += " 0 " + box.text() + " d1\n";
                write_path(procedure, glyph.outline);
                procedure += "f\n";
                font_box.add(box);
            }
            write_stream(writer, f + 2 + i, {}, procedure);
        }
        // Each font counted holds at least one glyph, so n - 1 cannot wrap. The matrix maps 1000
        // glyph units to one em.
        write_object(writer, f,
            fmt::format("<< /Type /Font /Subtype /Type3 /FontBBox [{}] /FontMatrix [0.001 0 0 0.001 0 0] "
                        "/CharProcs <<{} >> /Encoding << /Type /Encoding /Differences [0{}] >> /FirstChar 0 "
                        "/LastChar {} /Widths [{} ] /ToUnicode {} 0 R /Resources << {}>> >>",
                font_box.text(), char_procs, differences, n - 1, widths, f + 1,
                pictures.empty() ? std::string() : "/XObject <<" + pictures + " >> "));
        write_stream(writer, f + 1, {}, to_unicode_map(glyphs));
    }
}

}
