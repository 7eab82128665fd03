/*
 * Renders a note as one HTML page. note_to_html picks the palette for the note's theme and fills a
 * fixed template with style_sheet and body_html. body_html pulls events from the Markdown parser
 * one at a time and hands them to an HTML writer, dropping or rewriting some on the way: front
 * matter, code blocks, links, images and raw HTML. The palette colours both the style sheet and
 * the spans inside code blocks, so the two always match.
 */
#include "export/note.hpp"

#include "commonmark/commonmark.hpp"
#include "commonmark/html.hpp"
#include "export/svg.hpp"
#include "mindmap/scene/scene.hpp"
#include "note/highlight.hpp"
#include "note/highlight/colors.hpp"
#include "note/page/alert_colors.hpp"
#include "note/page/image_path.hpp"
#include "note/syntax.hpp"
#include "storage/storage.hpp"
#include "unicode/case.hpp"
#include "unicode/chars.hpp"
#include "unicode/percent.hpp"

#include <fmt/format.h>

#include <system_error>

namespace export_::note {

namespace {

using theme::ColorRole;

// Turns each three bytes into four digits of six bits, and pads the last group with "=" so that
// the length is a multiple of four.
std::string base64(std::string_view bytes)
{
    static constexpr char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 digits.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Each byte passes through uint8_t first, because a plain char may be signed and a byte
        // from 0x80 up would then spread ones over the higher bits.
        std::uint32_t n = std::uint32_t(std::uint8_t(bytes[i])) << 16 | std::uint32_t(std::uint8_t(bytes[i + 1])) << 8 | std::uint8_t(bytes[i + 2]);
        out += DIGITS[n >> 18];
        out += DIGITS[(n >> 12) & 63];
        out += DIGITS[(n >> 6) & 63];
        out += DIGITS[n & 63];
    }
    // One byte left gives two digits and "==", two give three digits and "=". For "M" (77) the
    // digits are 77 >> 2 = 19, "T", and its low two bits shifted up, 16, "Q": "TQ==".
    if (std::size_t rest = bytes.size() - i; rest > 0) {
        std::uint32_t n = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (rest == 2)
            n |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        out += DIGITS[n >> 18];
        out += DIGITS[(n >> 12) & 63];
        out += rest == 2 ? DIGITS[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// The MIME type of an image file the page embeds, by its extension.
std::optional<std::string_view> image_type(std::filesystem::path const& path)
{
    auto name = path.filename().string();
    auto dot = name.rfind('.');
    // A name that only starts with a dot, such as ".png", has no extension here.
    if (dot == std::string::npos || dot == 0)
        return std::nullopt;
    // Lower-casing lets "PHOTO.JPG" match as "jpg".
    auto extension = ::unicode::to_ascii_lower(std::string_view(name).substr(dot + 1));
    if (extension == "png")
        return "image/png";
    if (extension == "jpg" || extension == "jpeg")
        return "image/jpeg";
    if (extension == "gif")
        return "image/gif";
    if (extension == "webp")
        return "image/webp";
    // A file of another type yields nothing, so embedded_image gives up before reading it.
    return std::nullopt;
}

// A data URL of the image a destination names, when it is a local file of an
// embedded type that can be read.
std::optional<std::string> embedded_image(std::string_view destination, bool decode, std::filesystem::path const& folder)
{
    auto path = ::note::page::resolve_image_path(destination, decode, folder);
    if (!path)
        return std::nullopt;
    auto type = image_type(*path);
    if (!type)
        return std::nullopt;
    std::error_code error;
    auto size = std::filesystem::file_size(*path, error);
    // The size is checked before the read, so a file over the limit is never loaded. The error
    // comes first in the test, since the size means nothing when the query failed; the error_code
    // overload reports that failure without throwing.
    if (error || size > MAX_EMBEDDED_IMAGE)
        return std::nullopt;
    auto bytes = storage::read_file(*path);
    if (!bytes)
        return std::nullopt;
    return fmt::format("data:{};base64,{}", *type, base64(*bytes));
}

// Returns the first run of characters that are not white space, as a view into info: "  rust
// ignore" gives "rust", and a blank string gives an empty view. It moves by whole decoded
// characters, so a multi-byte character is never split.
std::string_view first_word(std::string_view info)
{
    std::size_t start = 0;
    while (start < info.size()) {
        auto c = ::unicode::chars::decode(info, start);
        if (!::unicode::chars::is_white_space(c.ch))
            break;
        start += c.len;
    }
    std::size_t end = start;
    while (end < info.size()) {
        auto c = ::unicode::chars::decode(info, end);
        if (::unicode::chars::is_white_space(c.ch))
            break;
        end += c.len;
    }
    return info.substr(start, end - start);
}

// Writes the block as pre and code elements, with the first word of its info string as the
// language class. The class is written even when language_for does not know the word; the code
// then has no spans and comes out uncoloured.
std::string code_block(std::string_view info, std::string_view code, theme::Palette const& palette)
{
    auto word = first_word(info);
    std::string out = "<pre><code";
    if (!word.empty())
        out += fmt::format(" class=\"language-{}\"", escape_xml(word));
    out += '>';
    std::vector<::note::highlight::CodeSpan> spans;
    if (auto const* language = word.empty() ? nullptr : ::note::highlight::language_for(word))
        spans = ::note::syntax::highlight_code(*language, code);
    // Everything before this offset has been written. Each round writes the plain gap up to a
    // span, then the coloured span itself.
    std::uint64_t at = 0;
    for (auto const& span : spans) {
        // A span that overlaps the last one or runs past the code is skipped without moving "at",
        // so its text is not lost. With spans 0-3, 2-5 and 6-8 the second is skipped, 3-6 is
        // written plain and 6-8 is coloured.
        if (span.start < at || span.end > code.size() || span.start > span.end)
            continue;
        // Pieces are cut from the raw code and escaped afterwards, because the span offsets count
        // raw bytes, and escaping changes lengths.
        out += escape_xml(code.substr(std::size_t(at), std::size_t(span.start - at)));
        out += fmt::format("<span style=\"color:{}\">{}</span>", svg::color(palette[::note::highlight::token_role(span.kind)]),
            escape_xml(code.substr(std::size_t(span.start), std::size_t(span.end - span.start))));
        at = span.end;
    }
    out += escape_xml(code.substr(std::size_t(at)));
    out += "</code></pre>\n";
    return out;
}

// The rewritten event stream, rendered.
std::string body_html(NoteExport const& note, theme::Palette const& palette)
{
    using commonmark::EventKind;
    using commonmark::Tag;
    commonmark::Options options;
    options.tables = true;
    options.footnotes = true;
    options.strikethrough = true;
    options.task_lists = true;
    // Makes front matter arrive as a block of its own, which the loop below can drop whole.
    options.metadata_blocks = true;
    options.wiki_links = true;
    options.alerts = true;
    commonmark::Parser parser(note.text, options);
    commonmark::html::Writer writer(commonmark::html::BlockDirection::Auto);
    std::size_t metadata = 0;
    std::optional<std::string> code; // the text of the open code block
    std::string code_info;
    std::vector<bool> links_kept; // one per open link
    while (auto const* e = parser.advance()) {
        bool starts = e->kind == EventKind::Start;
        bool ends = e->kind == EventKind::End;
        if ((starts || ends) && e->tag == Tag::MetadataBlock) {
            metadata += starts ? 1 : 0;
            // The count is unsigned, so an End without a Start must not take it below zero; it
            // would wrap and hide the rest of the note.
            metadata -= ends && metadata > 0 ? 1 : 0;
            continue;
        }
        if (metadata > 0)
            continue;
        // While a code block is open nothing reaches the writer; its text may come in several
        // events and is gathered here. At the End the whole block goes out as one Html event,
        // written directly, so it misses the branch below that turns Html into text.
        if (code) {
            if (ends && e->tag == Tag::CodeBlock) {
                commonmark::Event raw;
                auto html = code_block(code_info, *code, palette);
                raw.kind = EventKind::Html;
                raw.text = html;
                writer.write(raw);
                code.reset();
            } else if (e->kind == EventKind::Text) {
                *code += e->text;
            }
            continue;
        }
        if (starts && e->tag == Tag::CodeBlock) {
            code.emplace();
            // Copied, because it is needed at the End event, after the parser has moved on.
            code_info = std::string(e->info);
            continue;
        }
        // A link that is not kept loses its Start and End events, but the events between them
        // still go to the writer, so its text stays on the page.
        if ((starts || ends) && e->tag == Tag::Link) {
            bool kept = true;
            if (starts) {
                if (e->link_kind == commonmark::LinkKind::Wiki) {
                    // The lookup uses the target exactly as written in the note; a target without
                    // an entry in note_paths becomes plain text.
                    auto found = note.note_paths.find(std::string(e->destination));
                    kept = found != note.note_paths.end();
                    if (kept) {
                        auto url = unicode::file_url(found->second);
                        auto link = *e;
                        link.destination = url;
                        writer.write(link);
                    }
                } else {
                    kept = is_allowed_link(e->destination);
                    if (kept)
                        writer.write(*e);
                }
                // Pushed for dropped links too, so that each End finds the decision made at its
                // own Start.
                links_kept.push_back(kept);
            } else {
                if (!links_kept.empty()) {
                    kept = links_kept.back();
                    links_kept.pop_back();
                }
                if (kept)
                    writer.write(*e);
            }
            continue;
        }
        // A local file that can be embedded becomes a data URL. Otherwise the destination stays as
        // written if is_allowed_link accepts it, and is emptied if not. The image event is written
        // in each case.
        if (starts && e->tag == Tag::Image) {
            auto image = *e;
            auto data = embedded_image(e->destination, e->link_kind != commonmark::LinkKind::Wiki, note.folder);
            if (data)
                image.destination = *data;
            else if (!is_allowed_link(e->destination))
                image.destination = {};
            writer.write(image);
            continue;
        }
        // Raw HTML in the note is passed on as text, so the writer does not treat it as markup.
        if (e->kind == EventKind::Html || e->kind == EventKind::InlineHtml) {
            auto text = *e;
            text.kind = EventKind::Text;
            writer.write(text);
            continue;
        }
        writer.write(*e);
    }
    return writer.finish();
}

// Fills in the shared rules first, then appends two rules for each kind of alert. Doubled braces
// in the format strings stand for single braces in the CSS.
std::string style_sheet(theme::Palette const& palette)
{
    auto bg = svg::color(palette[ColorRole::Bg]);
    auto text = svg::color(palette[ColorRole::Text]);
    auto accent = svg::color(palette[ColorRole::Accent]);
    auto surface = svg::color(palette[ColorRole::Surface]);
    auto muted = svg::color(palette[ColorRole::Muted]);
    auto border = svg::color(palette[ColorRole::Border]);
    std::string_view scheme = theme::is_dark(palette) ? "dark" : "light";
    // The placeholders are numbered because several colours are used more than once. The numbers
    // follow the argument order at the end of the call, so a new colour must be added last or the
    // others renumbered.
    auto css = fmt::format(
        ":root{{color-scheme:{0}}}\n"
        "html{{background:{1}}}\n"
        "body{{margin:0;color:{2};font:16px/1.6 -apple-system,BlinkMacSystemFont,\"Segoe UI\",system-ui,sans-serif}}\n"
        "main{{max-width:720px;margin:0 auto;padding:48px 24px}}\n"
        "h1,h2,h3,h4,h5,h6{{line-height:1.25;margin:1.4em 0 .5em}}\n"
        "h1{{font-size:28px}}h2{{font-size:22px}}h3{{font-size:18px}}h4,h5,h6{{font-size:16px}}\n"
        "a{{color:{3}}}\n"
        "img{{max-width:100%;height:auto}}\n"
        "code,pre{{font-family:ui-monospace,SFMono-Regular,Menlo,Consolas,monospace;font-size:14px}}\n"
        ":not(pre)>code{{background:{4};border-radius:4px;padding:.1em .3em}}\n"
        "pre{{background:{4};border-radius:8px;padding:12px 16px;overflow-x:auto;line-height:1.5}}\n"
        "blockquote{{margin:1em 0;padding:0 1em;border-inline-start:3px solid {3};color:{5}}}\n"
        // A quote's own direction is its first block's: the blocks inside carry their
        // own, which a quote marked as automatic does not look into.
        "blockquote:has(>:first-child:dir(rtl)){{direction:rtl}}\n"
        "hr{{border:0;border-top:1px solid {6};margin:2em 0}}\n"
        "table{{border-collapse:collapse}}\n"
        "th,td{{border:1px solid {6};padding:6px 12px}}\n"
        "li:has(>input[type=checkbox]){{list-style:none;margin-left:-1.4em}}\n"
        "input[type=checkbox]{{accent-color:{3};margin-right:.5em}}\n"
        "li:has(>input:checked){{color:{5};text-decoration:line-through}}\n"
        "[class^=markdown-alert-]{{border:0;border-radius:10px;padding:10px 17px;color:{2}}}\n"
        "[class^=markdown-alert-]::before{{display:block;font-weight:600}}\n"
        "[class^=markdown-alert-]>:first-child{{margin-top:0}}[class^=markdown-alert-]>:last-child{{margin-bottom:0}}\n",
        scheme, bg, text, accent, surface, muted, border);
    struct Alert {
        ::note::alert::AlertKind kind;
        std::string_view name;
        std::string_view title;
    };
    // Each name completes a class, as in "markdown-alert-tip", and the title is the heading its
    // ::before rule shows.
    static constexpr Alert ALERTS[] { { ::note::alert::AlertKind::Note, "note", "Note" }, { ::note::alert::AlertKind::Tip, "tip", "Tip" },
        { ::note::alert::AlertKind::Important, "important", "Important" }, { ::note::alert::AlertKind::Warning, "warning", "Warning" },
        { ::note::alert::AlertKind::Caution, "caution", "Caution" } };
    for (auto const& alert : ALERTS) {
        auto colour = svg::color(::note::page::alert_colors(alert.kind, palette));
        // The background is a tint, the alert's colour at a tenth of its strength, while the
        // heading has it in full.
        css += fmt::format(".markdown-alert-{0}{{background:color-mix(in srgb,{1} 10%,transparent)}}\n", alert.name, colour);
        css += fmt::format(".markdown-alert-{0}::before{{content:\"{2}\";color:{1}}}\n", alert.name, colour, alert.title);
    }
    return css;
}

}

bool is_allowed_link(std::string_view destination)
{
    std::string target;
    for (char c : destination) {
        // As an unsigned byte, a piece of a UTF-8 character is 128 or more and is kept; as a
        // signed char it would be negative and pass for a control character.
        auto byte = std::uint8_t(c);
        if (byte < 32 || byte == 127 || c == ' ')
            continue;
        target += c;
    }
    auto colon = target.find(':');
    if (colon == std::string::npos)
        return true;
    auto scheme = ::unicode::to_ascii_lower(std::string_view(target).substr(0, colon));
    return scheme == "http" || scheme == "https" || scheme == "file" || scheme == "mailto";
}

// Only the title is escaped here. The style sheet and the body are already finished CSS and HTML,
// and escaping them again would show their markup as text.
std::string note_to_html(NoteExport const& note)
{
    auto const& palette = theme::palette(note.theme);
    return fmt::format("<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>{}</title>\n"
                       "<style>{}</style>\n</head>\n<body>\n<main>\n{}</main>\n</body>\n</html>\n",
        escape_xml(note.title), style_sheet(palette), body_html(note, palette));
}

}
