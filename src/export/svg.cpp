/*
 * Turns an export scene into SVG markup by appending text to one string. write_svg picks the view
 * box, calls write_header, write_background and write_items in that order, then closes the svg
 * element that write_header left open. SVG paints in document order, so the background lies under
 * the shapes and the shapes under the text. The pieces share no state but the output string, so
 * another caller must keep the same order and close the element itself. Coordinates go through
 * number, which rounds to a tenth.
 */
#include "export/svg.hpp"

#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <fmt/format.h>

#include <cmath>
#include <iterator>

namespace export_ {

std::string escape_xml(std::string_view text, XmlPlace place)
{
    std::string out;
    out.reserve(text.size());
    bool in_attribute = place == XmlPlace::Attribute;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t start = i;
        // Decoding moves i past the character, so start to i spans the source bytes just read,
        // which the default case copies.
        char32_t c = unicode::decode_utf8(text, i);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\t':
            out += in_attribute ? "&#9;" : "\t";
            break;
        case '\n':
            out += in_attribute ? "&#10;" : "\n";
            break;
        case '\r':
            out += in_attribute ? "&#13;" : "\r";
            break;
        default:
            // Below U+0020 and the two non-characters XML forbids; DEL and the C1
            // controls it allows, but readers stumble on them and they draw nothing.
            if (unicode::is_control(c) || c == 0xFFFE || c == 0xFFFF)
                break;
            // U+FFFD may stand for malformed bytes, so it is encoded afresh: copying the source
            // slice would carry those bytes into the XML.
            if (c == unicode::REPLACEMENT_CHARACTER)
                unicode::append_utf8(out, c);
            else
                out.append(text.substr(start, i - start));
        }
    }
    return out;
}

}

namespace export_::svg {

namespace {

constexpr std::string_view FONT_STACK = "Inter, -apple-system, BlinkMacSystemFont, system-ui, sans-serif";
// A page with a folded corner and three lines of text, in a 24 × 24 box.
constexpr std::string_view NOTE_MARKER_PATH
    = "M15 2H6a2 2 0 0 0-2 2v16a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V7ZM14 2v4a2 2 0 0 0 2 2h4M10 9H8M16 13H8M16 17H8";
constexpr float GRID_SPACING = 24;
// With the pattern starting at −1, a dot 2 wide spans −1 to 1, then 23 to 25, so its centre falls
// on the multiples of 24.
constexpr float GRID_OFFSET = -1;
constexpr float GRID_DOT = 2;

// The shortest decimal of an f32 that reads back as it, written out without an
// exponent.
std::string plain(float v)
{
    auto shortest = fmt::format("{}", v);
    auto e = shortest.find('e');
    if (e == std::string::npos) {
        if (shortest.size() > 2 && shortest.ends_with(".0"))
            shortest.resize(shortest.size() - 2);
        return shortest;
    }
    // The exponent form is taken apart and its point moved. For 1.5e-05 the digits are "15" with
    // the point after the first; 1 − 5 = −4 then gives "0.", four zeros and "15": 0.000015.
    int exponent = std::stoi(shortest.substr(e + 1));
    std::string mantissa = shortest.substr(0, e);
    bool negative = mantissa.front() == '-';
    if (negative)
        mantissa.erase(0, 1);
    std::string digits;
    int point = 0; // digits before the decimal point in the mantissa
    for (char c : mantissa) {
        if (c == '.')
            point = int(digits.size());
        else
            digits.push_back(c);
    }
    if (mantissa.find('.') == std::string::npos)
        point = int(digits.size());
    point += exponent;
    std::string out = negative ? "-" : "";
    if (point <= 0) {
        out += "0." + std::string(std::size_t(-point), '0') + digits;
    } else if (point >= int(digits.size())) {
        // The point lies at or past the last digit: 1e+20 has one digit and its point at 21, so 20
        // zeros follow.
        out += digits + std::string(std::size_t(point - int(digits.size())), '0');
    } else {
        out += digits.substr(0, std::size_t(point)) + "." + digits.substr(std::size_t(point));
    }
    return out;
}

void append_rect_attributes(std::string& out, Rect r)
{
    fmt::format_to(std::back_inserter(out), "x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"", number(r.x), number(r.y),
        number(r.width), number(r.height));
}

void write_text(std::string& out, mindmap::scene::ExportText const& entry)
{
    auto sink = std::back_inserter(out);
    // The anchor encloses both the text and the note marker, and is closed under the same
    // condition at the end.
    if (entry.link)
        fmt::format_to(sink, "<a href=\"{}\">\n", escape_xml(*entry.link));
    if (entry.text) {
        auto const& t = *entry.text;
        // A name whose first strong letter reads right to left is a right-to-left
        // paragraph, as the screen and the PNG lay it out: it starts at its right edge.
        bool rtl = unicode::starts_right_to_left(t.text);
        fmt::format_to(sink,
            "<text x=\"{}\" y=\"{}\" font-size=\"{}\" font-weight=\"{}\" textLength=\"{}\" "
            "lengthAdjust=\"spacingAndGlyphs\"{}>{}</text>\n",
            number(rtl ? t.x + t.text_width : t.x), number(t.y), number(t.font_size), t.weight(), number(t.text_width),
            rtl ? " direction=\"rtl\" unicode-bidi=\"embed\"" : "", escape_xml(unicode::with_dotted_circles(t.text)));
    }
    if (entry.note_marker) {
        auto const& m = *entry.note_marker;
        // The marker's path is drawn in a 24-unit box, hence size / 24. The scale goes through
        // plain because a tenth is too coarse: size 14 gives about 0.583, which number would turn
        // into 0.6, a marker 14.4 wide.
        fmt::format_to(sink,
            "<path transform=\"translate({} {}) scale({})\" d=\"{}\" fill=\"none\" stroke=\"{}\" stroke-width=\"2\" "
            "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n",
            number(m.x), number(m.y), plain(m.size / 24.0f), NOTE_MARKER_PATH, color(m.color));
    }
    if (entry.link)
        out += "</a>\n";
}

}

std::string number(float v)
{
    // Adding 0 turns a negative zero into a plain one: −0.04 becomes −0.4, rounds to −0 and would
    // otherwise print as "-0". 12.34 goes to 123.4, 123 and then 12.3.
    float rounded = std::round(10.0f * v) / 10.0f + 0.0f;
    // Ten times the largest floats overflows; those are whole numbers already.
    if (std::isinf(rounded) && std::isfinite(v))
        rounded = v;
    return plain(rounded);
}

std::string color(base::Color c)
{
    return fmt::format("#{:02x}{:02x}{:02x}", base::channel_byte(c.r), base::channel_byte(c.g), base::channel_byte(c.b));
}

// Commands are absolute and need no separator, as each starts with its own letter: "M0 0L10 5Z".
// No segments give an empty string.
std::string path_data(std::span<mindmap::scene::PathSegment const> segments)
{
    std::string out;
    auto sink = std::back_inserter(out);
    for (auto const& s : segments) {
        switch (s.kind) {
        case mindmap::scene::PathSegment::Kind::MoveTo:
            fmt::format_to(sink, "M{} {}", number(s.to.x), number(s.to.y));
            break;
        case mindmap::scene::PathSegment::Kind::LineTo:
            fmt::format_to(sink, "L{} {}", number(s.to.x), number(s.to.y));
            break;
        case mindmap::scene::PathSegment::Kind::QuadTo:
            fmt::format_to(sink, "Q{} {} {} {}", number(s.c1.x), number(s.c1.y), number(s.to.x), number(s.to.y));
            break;
        case mindmap::scene::PathSegment::Kind::CurveTo:
            fmt::format_to(sink, "C{} {} {} {} {} {}", number(s.c1.x), number(s.c1.y), number(s.c2.x), number(s.c2.y),
                number(s.to.x), number(s.to.y));
            break;
        case mindmap::scene::PathSegment::Kind::Close:
            out += 'Z';
            break;
        }
    }
    return out;
}

void write_header(std::string& out, Rect view_box, std::optional<Size> size)
{
    std::string dimensions;
    // Without a size the element carries the view box alone, so whatever embeds the drawing
    // decides how large it appears.
    if (size)
        dimensions = fmt::format(" width=\"{}\" height=\"{}\"", number(size->width), number(size->height));
    fmt::format_to(std::back_inserter(out), "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"{} {} {} {}\"{}>\n",
        number(view_box.x), number(view_box.y), number(view_box.width), number(view_box.height), dimensions);
}

void write_background(std::string& out, mindmap::scene::ExportScene const& scene, Rect area)
{
    std::string attributes;
    append_rect_attributes(attributes, area);
    auto sink = std::back_inserter(out);
    fmt::format_to(sink, "<rect {} fill=\"{}\"/>\n", attributes, color(scene.background));
    if (!scene.grid_shown)
        return;
    // userSpaceOnUse ties the pattern to scene coordinates rather than to the rectangle it fills,
    // so the dots stay on the multiples of 24 wherever the area begins.
    fmt::format_to(sink,
        "<defs><pattern id=\"tovra-grid\" width=\"{0}\" height=\"{0}\" patternUnits=\"userSpaceOnUse\" x=\"{1}\" "
        "y=\"{1}\"><rect width=\"{2}\" height=\"{2}\" fill=\"{3}\"/></pattern></defs>\n<rect {4} "
        "fill=\"url(#tovra-grid)\"/>\n",
        number(GRID_SPACING), number(GRID_OFFSET), number(GRID_DOT), color(scene.grid_color.value_or(base::Color {})),
        attributes);
}

void write_items(std::string& out, mindmap::scene::ExportScene const& scene)
{
    using Kind = mindmap::scene::ExportItem::Kind;
    auto sink = std::back_inserter(out);
    // Shapes inherit these settings. Without the fill set here, the paths below that name none
    // would be filled black, the SVG default.
    out += "<g fill=\"none\" stroke-linecap=\"round\">\n";
    for (auto const& item : scene.items) {
        auto stroke = color(item.stroke);
        auto width = number(item.stroke_width);
        switch (item.kind) {
        case Kind::RoundRect:
            fmt::format_to(sink,
                "<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" rx=\"{}\" fill=\"{}\" stroke=\"{}\" "
                "stroke-width=\"{}\"/>\n",
                number(item.rect.x), number(item.rect.y), number(item.rect.width), number(item.rect.height),
                number(item.radius), color(item.fill), stroke, width);
            break;
        case Kind::Segment:
            // H draws a horizontal line at the start's height; the end's y is not read.
            fmt::format_to(sink, "<path d=\"M{} {}H{}\" stroke=\"{}\" stroke-width=\"{}\"/>\n", number(item.start.x),
                number(item.start.y), number(item.end.x), stroke, width);
            break;
        case Kind::Fill:
            // A filled shape takes its stroke colour as the fill and has no outline, so its stroke
            // width is not used.
            fmt::format_to(sink, "<path d=\"{}\" fill=\"{}\" stroke=\"none\"/>\n", path_data(mindmap::scene::connection_path(item)),
                stroke);
            break;
        case Kind::Branch:
        case Kind::Stroke:
            fmt::format_to(sink, "<path d=\"{}\" stroke=\"{}\" stroke-width=\"{}\"/>\n",
                path_data(mindmap::scene::connection_path(item)), stroke, width);
            break;
        }
    }
    out += "</g>\n";
    // Text elements take their font and colour from this group; a note marker overrides the fill
    // and brings its own stroke.
    fmt::format_to(sink, "<g font-family=\"{}\" fill=\"{}\">\n", FONT_STACK, color(scene.text_color));
    for (auto const& entry : scene.texts)
        write_text(out, entry);
    out += "</g>\n";
}

std::string write_svg(mindmap::scene::ExportScene const& scene, std::optional<Size> size)
{
    Rect view_box { scene.origin.x, scene.origin.y, scene.size.width, scene.size.height };
    if (size) {
        auto const& b = scene.bounds;
        // The window is not scaled to the content, so whatever is larger than the requested size
        // falls outside it. Its corner is rounded to whole units: with bounds from 0 to 101 and a
        // width of 200, 50.5 − 100 = −49.5 becomes −50.
        view_box = {
            std::round(b.x + b.width * 0.5f - size->width * 0.5f),
            std::round(b.y + b.height * 0.5f - size->height * 0.5f),
            size->width,
            size->height,
        };
    }
    std::string out;
    write_header(out, view_box, Size { view_box.width, view_box.height });
    write_background(out, scene, view_box);
    write_items(out, scene);
    out += "</svg>\n";
    return out;
}

}
