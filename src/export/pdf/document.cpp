/*
 * Assembles a scene into a complete one-page PDF in memory. The glyph table is built and its
 * outlines fetched first, because that step can fail and settles how many colour pictures there
 * are. From these counts every object gets its number before any is written, so a dictionary can
 * refer to objects that come later. The cross-reference table goes last, since it needs the
 * offsets of all the others.
 */
#include "export/pdf/document.hpp"

#include "export/pdf/content.hpp"
#include "export/pdf/fonts.hpp"
#include "export/pdf/page.hpp"
#include "export/pdf/writer.hpp"
#include "mindmap/scene/scene.hpp"

#include <fmt/format.h>

namespace export_::pdf {

namespace {

// These numbers are also spelled out in the literals below, such as 2 0 R, /Root 1 0 R and /Info 5
// 0 R, and both must change together.
constexpr std::size_t CATALOG = 1;
constexpr std::size_t PAGES = 2;
constexpr std::size_t PAGE = 3;
constexpr std::size_t CONTENTS = 4;
constexpr std::size_t INFO = 5;
constexpr std::string_view PRODUCER = "Tovra";

struct Link {
    mindmap::scene::Rect box;
    std::string_view url;
};

std::string resources(GlyphTable const& table, std::size_t first_font, bool grid)
{
    std::string out = "<< /Font <<";
    for (std::size_t k = 0; k < table.font_count(); ++k)
        fmt::format_to(std::back_inserter(out), " /F{} {} 0 R", k, font_object(first_font, k));
    out += " >>";
    if (grid)
        fmt::format_to(std::back_inserter(out), " /Pattern << /Grid {} 0 R >>", GRID_OBJECT);
    out += " >>";
    return out;
}

// A link's box on the page: left, bottom, right, top.
std::string link_annotation(Link const& link, mindmap::scene::ExportScene const& scene, Page const& page)
{
    // Annotations lie outside the content stream, so its transformation does not reach them and
    // the same scaling and flip are done here. With scale 1, page height 500 and origin y −20, a
    // box at y 30 that is 10 high has its bottom at 440 and its top at 450.
    float const ox = scene.origin.x, oy = scene.origin.y;
    auto const& b = link.box;
    // The scene's URLs are percent-encoded file URLs: no parenthesis or backslash
    // to escape in a literal string.
    return fmt::format("<< /Type /Annot /Subtype /Link /Rect [{} {} {} {}] /Border [0 0 0] /A << /S /URI /URI ({}) >> >>",
        number(page.scale * (b.x - ox)), number(page.height - page.scale * (b.y + b.height - oy)),
        number(page.scale * (b.x + b.width - ox)), number(page.height - page.scale * (b.y - oy)), link.url);
}

void write_xref(PdfWriter& writer, std::size_t size)
{
    std::size_t const start = writer.buffer.size();
    fmt::format_to(std::back_inserter(writer.buffer), "xref\n0 {}\n0000000000 65535 f \n", size);
    for (std::size_t j = 1; j < size; ++j) {
        std::uint64_t offset = j < writer.offsets.size() ? writer.offsets[j] : 0;
        // An entry must be exactly 20 bytes, hence the ten digits and the space before the line
        // break.
        fmt::format_to(std::back_inserter(writer.buffer), "{:010} 00000 n \n", offset);
    }
    fmt::format_to(std::back_inserter(writer.buffer),
        "trailer\n<< /Size {} /Root 1 0 R /Info 5 0 R >>\nstartxref\n{}\n%%EOF\n", size, start);
}

}

base::Result<std::string, std::string> write_pdf(mindmap::scene::ExportScene const& scene, std::string_view title)
{
    Page const page = Page::of(scene.size.width, scene.size.height);
    GlyphTable table = build_glyph_table(scene);
    if (auto fetched = fetch_outlines(table); !fetched)
        return base::Err { std::move(fetched).error() };
    std::string const content = content_stream(scene, table, page);

    std::size_t const first_font = scene.grid_shown ? GRID_OBJECT + 1 : GRID_OBJECT;
    // With the grid and 300 glyphs, fonts start at 7 and take 300 + 2 × 2 objects, so the links
    // start at 311.
    std::size_t const first_link = first_font + table.glyphs.size() + 2 * table.font_count();
    std::vector<Link> links;
    for (auto const& entry : scene.texts)
        if (entry.link)
            links.push_back({ entry.box, *entry.link });
    std::size_t const first_image = first_link + links.size();
    // One more than the highest object number, since the table's entry 0 counts too.
    std::size_t const size = first_image + 2 * table.colour_count();

    PdfWriter writer;
    writer.offsets.reserve(size);
    write_object(writer, CATALOG, "<< /Type /Catalog /Pages 2 0 R >>");
    write_object(writer, PAGES, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    if (scene.grid_shown)
        write_grid_pattern(writer, scene, page);
    std::string annotations;
    if (!links.empty()) {
        annotations = " /Annots [";
        for (std::size_t i = 0; i < links.size(); ++i)
            fmt::format_to(std::back_inserter(annotations), " {} 0 R", first_link + i);
        annotations += " ]";
    }
    write_object(writer, PAGE,
        fmt::format("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {} {}] /Resources {}{} /Contents 4 0 R >>",
            number(page.width), number(page.height), resources(table, first_font, scene.grid_shown), annotations));
    for (std::size_t i = 0; i < links.size(); ++i)
        write_object(writer, first_link + i, link_annotation(links[i], scene, page));
    write_stream(writer, CONTENTS, {}, content);
    write_object(writer, INFO, fmt::format("<< /Title {} /Producer {} >>", text_string(title), text_string(PRODUCER)));
    write_fonts(writer, table, first_font, first_image);
    write_xref(writer, size);
    // A member is not moved out on return by itself; without the move the whole file would be
    // copied.
    return std::move(writer.buffer);
}

}
