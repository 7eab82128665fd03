/*
 * Turns parse events into HTML one at a time. Writer::write passes an event to State::write, which
 * writes text itself and sends starts and ends through start or end to tag, where the TAGS table
 * gives the markup. Output goes to the body, or to the innermost open footnote definition. finish
 * then appends the definitions that were referred to, in order of first reference, so it has to
 * come after the last event.
 */
#include "commonmark/html.hpp"

#include "commonmark/chars.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace commonmark::html {

namespace {

// Bytes a link destination keeps as they are; every other byte is percent-encoded.
bool is_href_safe(unsigned char c)
{
    if (chars::is_ascii_alnum(static_cast<char>(c)))
        return true;
    // The percent sign is kept, so an escape already present in the destination is not encoded
    // twice.
    return std::string_view("-_.!~*'();/?:@&=+$,%#").find(static_cast<char>(c)) != std::string_view::npos;
}

// The ampersand and the single quote are tested before is_href_safe, which would accept them,
// because the result stands inside an HTML attribute.
void escape_href(std::string& out, std::string_view url)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    for (char ch : url) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '&')
            out += "&amp;";
        else if (c == '\'')
            out += "&#x27;";
        else if (is_href_safe(c))
            out += ch;
        else {
            // High half first: byte 0xC3 gives HEX[12] and HEX[3], so %C3. A character of several
            // bytes becomes several such escapes.
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
}

char const* alignment_attribute(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Left:
        return " align=\"left\"";
    case Alignment::Center:
        return " align=\"center\"";
    case Alignment::Right:
        return " align=\"right\"";
    case Alignment::None:
        break;
    }
    return "";
}

char const* alert_class(AlertKind kind)
{
    switch (kind) {
    case AlertKind::Note:
        return "note";
    case AlertKind::Tip:
        return "tip";
    case AlertKind::Important:
        return "important";
    case AlertKind::Warning:
        return "warning";
    case AlertKind::Caution:
        return "caution";
    case AlertKind::None:
        break;
    }
    return "";
}

// The open and close tags of an element as format strings: {0} the heading level,
// {1} the attributes, {2} the name where the event chooses it (list, table cell).
struct Tags {
    Tag tag;
    bool open_on_new_line; // the open tag starts a line
    std::string_view open;
    bool close_on_new_line;
    std::string_view close;
};

// A row a tag, in the order of Tag.
constexpr Tags TAGS[] {
    { Tag::Paragraph, true, "<p{1}>", false, "</p>\n" },
    { Tag::Heading, true, "<h{0}{1}>", false, "</h{0}>\n" },
    { Tag::BlockQuote, true, "<blockquote{1}>\n", true, "</blockquote>\n" },
    { Tag::CodeBlock, true, "<pre><code{1}>", false, "</code></pre>\n" },
    { Tag::HtmlBlock, true, "", true, "" },
    { Tag::List, true, "<{2}{1}>\n", true, "</{2}>\n" },
    { Tag::Item, true, "<li{1}>", false, "</li>\n" },
    { Tag::FootnoteDefinition, false, "", false, "" },
    { Tag::Table, true, "<table>\n", false, "</table>\n" },
    { Tag::TableHead, false, "<thead>\n<tr>\n", false, "</tr>\n</thead>\n" },
    { Tag::TableRow, false, "<tr>\n", false, "</tr>\n" },
    { Tag::TableCell, false, "<{2}{1}>", false, "</{2}>\n" },
    { Tag::MetadataBlock, false, "", false, "" },
    { Tag::Emphasis, false, "<em>", false, "</em>" },
    { Tag::Strong, false, "<strong>", false, "</strong>" },
    { Tag::Strikethrough, false, "<del>", false, "</del>" },
    { Tag::Link, false, "<a{1}>", false, "</a>" },
    { Tag::Image, false, "<img{1}", false, "" },
};

// Checks at compile time that row i describes the tag with value i and that the rows end with
// Tag::Image. tag() indexes TAGS without a search, so a row out of place would give an element
// another's markup.
constexpr bool in_tag_order()
{
    for (size_t i = 0; i < std::size(TAGS); ++i)
        if (static_cast<size_t>(TAGS[i].tag) != i)
            return false;
    return std::size(TAGS) == static_cast<size_t>(Tag::Image) + 1;
}
static_assert(in_tag_order());

} // namespace

// Copies each stretch between replaced bytes in one append. For a<b the loop writes a and the
// reference, sets plain to 2, and the last append writes b.
void escape(std::string& out, std::string_view text)
{
    size_t plain = 0; // start of the bytes not yet written, which need no reference
    for (size_t i = 0; i < text.size(); ++i) {
        std::string_view replacement;
        switch (text[i]) {
        case '&':
            replacement = "&amp;";
            break;
        case '<':
            replacement = "&lt;";
            break;
        case '>':
            replacement = "&gt;";
            break;
        case '"':
            replacement = "&quot;";
            break;
        case '\0':
            replacement = "\xEF\xBF\xBD";
            break;
        default:
            continue;
        }
        out.append(text.substr(plain, i - plain));
        out.append(replacement);
        plain = i + 1;
    }
    out.append(text.substr(plain));
}

struct Writer::State {
    struct Footnote {
        std::string id;    // label as written, for the anchors
        std::string html;  // the rendered definition
        size_t number = 0; // order of first reference, from 1; 0 while not referred to
        size_t references = 0;
        bool defined = false;
    };

    std::string body;
    std::vector<Footnote> footnotes;
    // Values are positions in footnotes, which stay right when that vector grows and moves its
    // elements.
    std::unordered_map<std::string, size_t> footnote_index; // by normalised label
    std::vector<size_t> definitions; // the footnotes whose definitions are open, innermost last
    bool in_table_head = false;
    bool table_body = false;
    int image_depth = 0;         // inside an image only text is written, as its alternative text
    int metadata_depth = 0;
    size_t referred = 0;
    std::string_view direction; // the attribute every block start carries, or nothing

    // The reference goes stale when footnotes grows or a definition opens or closes, so it has to
    // be fetched again after such a step.
    std::string& out() { return definitions.empty() ? body : footnotes[definitions.back()].html; }
    void line() // starts a new line unless at the start of one
    {
        std::string& o = out();
        if (!o.empty() && o.back() != '\n')
            o += '\n';
    }
    // Finds or makes the entry for a label. Spellings that normalise alike share one entry, and
    // the first spelling met becomes the id. The returned reference holds until the next new
    // label, which may move the vector.
    Footnote& footnote(std::string_view label)
    {
        std::string key = chars::normalize_label(label);
        auto [it, added] = footnote_index.try_emplace(std::move(key), footnotes.size());
        if (added)
            footnotes.push_back(Footnote {std::string(label), {}, 0, 0, false});
        return footnotes[it->second];
    }
    std::string attributes(Event const&);
    void tag(Event const&, bool opening);
    void start(Event const&);
    void end(Event const&);
    void write(Event const&);
    std::string finish();
};

// Builds what {1} stands for in the open tags. Each attribute begins with a space, so an empty
// result leaves a bare tag.
std::string Writer::State::attributes(Event const& e)
{
    std::string a;
    switch (e.tag) {
    case Tag::Paragraph:
    case Tag::Heading:
    case Tag::Item:
        a = direction;
        break;
    case Tag::BlockQuote:
        if (e.alert != AlertKind::None)
            a = fmt::format(" class=\"markdown-alert-{}\"", alert_class(e.alert));
        a += direction;
        break;
    case Tag::CodeBlock: {
        std::string_view info = e.info;
        // The first word of the info string names the language: "cpp numbered" gives language-cpp.
        // With no blank, find_first_of returns npos and the whole string is taken.
        std::string_view word = info.substr(0, info.find_first_of(" \t\n"));
        if (!word.empty()) {
            a = " class=\"language-";
            escape(a, word);
            a += '"';
        }
        break;
    }
    case Tag::List:
        if (e.ordered && e.start_number != 1)
            a = fmt::format(" start=\"{}\"", e.start_number);
        a += direction;
        break;
    case Tag::TableCell:
        a = alignment_attribute(e.alignment);
        a += direction;
        break;
    case Tag::Link:
        a = " href=\"";
        if (e.link_kind == LinkKind::Email)
            a += "mailto:";
        escape_href(a, e.destination);
        a += '"';
        if (!e.title.empty()) {
            a += " title=\"";
            escape(a, e.title);
            a += '"';
        }
        break;
    case Tag::Image:
        // The alt quote stays open here, matching the unclosed img form in TAGS. write() adds the
        // alternative text from the following events and closes both at the image's end.
        a = " src=\"";
        escape_href(a, e.destination);
        a += "\" alt=\"";
        break;
    default:
        break;
    }
    return a;
}

// Writes the open or close form of an element from its row; a level 2 heading fills {0} with 2 in
// both. Level and name are passed for each tag, and a form without {0} or {2} ignores them.
void Writer::State::tag(Event const& e, bool opening)
{
    Tags const& tags = TAGS[static_cast<size_t>(e.tag)];
    // Done before the return for an empty form, so an HTML block, which has no tags, still begins
    // on a line of its own.
    if (opening ? tags.open_on_new_line : tags.close_on_new_line)
        line();
    std::string_view const form = opening ? tags.open : tags.close;
    if (form.empty())
        return;
    std::string_view const name = e.tag == Tag::List ? (e.ordered ? "ol" : "ul") : in_table_head ? "th" : "td";
    out() += fmt::format(fmt::runtime(form), e.level, opening ? attributes(e) : std::string(), name);
}

void Writer::State::start(Event const& e)
{
    switch (e.tag) {
    case Tag::FootnoteDefinition: {
        Footnote& f = footnote(e.text);
        f.defined = true;
        // A second definition of the same label replaces what the first one wrote.
        f.html.clear();
        // Stored as an index, since a new label met inside the definition may move the vector.
        definitions.push_back(static_cast<size_t>(&f - footnotes.data()));
        break;
    }
    case Tag::TableHead:
        in_table_head = true;
        table_body = false;
        break;
    case Tag::TableRow:
        // The body opens at the first row after the head, so a table of a head alone gets none.
        if (!table_body) {
            out() += "<tbody>\n";
            table_body = true;
        }
        break;
    case Tag::MetadataBlock:
        ++metadata_depth;
        break;
    default:
        break;
    }
    tag(e, true);
}

void Writer::State::end(Event const& e)
{
    switch (e.tag) {
    case Tag::FootnoteDefinition:
        if (!definitions.empty())
            definitions.pop_back();
        break;
    case Tag::Table:
        if (table_body)
            out() += "</tbody>\n";
        table_body = false;
        break;
    case Tag::TableHead:
        in_table_head = false;
        break;
    case Tag::MetadataBlock:
        --metadata_depth;
        break;
    default:
        break;
    }
    tag(e, false);
}

// Routes an event by context: metadata is dropped, events within an image add alternative text,
// and the rest is written as markup.
void Writer::State::write(Event const& e)
{
    // The block's own end is let through, as end() has to bring the depth back down.
    if (metadata_depth > 0 && !(e.kind == EventKind::End && e.tag == Tag::MetadataBlock))
        return;
    if (image_depth > 0) {
        // Alternative text: the plain text of everything inside the image.
        std::string& o = out();
        if (e.kind == EventKind::Start && e.tag == Tag::Image) {
            // A nested image adds no tag; counting it keeps its end from closing the outer alt
            // value.
            ++image_depth;
        } else if (e.kind == EventKind::End && e.tag == Tag::Image) {
            if (--image_depth == 0) {
                o += '"';
                // The title is taken from the end event, because it can be written only once the
                // alt value is complete.
                if (!e.title.empty()) {
                    o += " title=\"";
                    escape(o, e.title);
                    o += '"';
                }
                o += " />";
            }
        } else if (e.kind == EventKind::Text || e.kind == EventKind::Code) {
            escape(o, e.text);
        } else if (e.kind == EventKind::SoftBreak || e.kind == EventKind::HardBreak) {
            o += '\n';
        }
        return;
    }
    std::string& o = out();
    switch (e.kind) {
    case EventKind::Start:
        // start() still writes the img tag for this event; the new depth takes effect from the
        // next one.
        if (e.tag == Tag::Image)
            image_depth = 1;
        start(e);
        break;
    case EventKind::End:
        end(e);
        break;
    case EventKind::Text:
        escape(o, e.text);
        break;
    case EventKind::Code:
        o += "<code>";
        escape(o, e.text);
        o += "</code>";
        break;
    case EventKind::Html:
    case EventKind::InlineHtml:
        o += e.text;
        break;
    case EventKind::SoftBreak:
        o += '\n';
        break;
    case EventKind::HardBreak:
        o += "<br />\n";
        break;
    case EventKind::Rule:
        line();
        o += "<hr />\n";
        break;
    case EventKind::TaskBox:
        o += e.checked ? "<input type=\"checkbox\" checked=\"\" disabled=\"\" />" : "<input type=\"checkbox\" disabled=\"\" />";
        break;
    case EventKind::FootnoteReference: {
        Footnote& f = footnote(e.text);
        if (f.number == 0)
            f.number = ++referred;
        ++f.references;
        // Fetched again because footnote() may have grown the vector and moved the string that o
        // refers to.
        std::string& target = out();
        // The second reference to note a gets the id fnref-a-2, which keeps the ids apart and
        // matches the back links made in finish().
        std::string suffix = f.references > 1 ? fmt::format("-{}", f.references) : std::string();
        target += "<sup class=\"footnote-ref\"><a href=\"#fn-";
        escape_href(target, f.id);
        target += "\" id=\"fnref-";
        escape_href(target, f.id);
        target += suffix;
        target += fmt::format("\" data-footnote-ref>{}</a></sup>", f.number);
        break;
    }
    }
}

// Moves the body out, so it is meant for one call at the end. Notes lacking a reference or a
// definition get no list item, and with none left the section is omitted.
std::string Writer::State::finish()
{
    std::string result = std::move(body);
    std::vector<Footnote*> order;
    for (auto& f : footnotes)
        if (f.number > 0 && f.defined)
            order.push_back(&f);
    if (order.empty())
        return result;
    std::sort(order.begin(), order.end(), [](Footnote* a, Footnote* b) { return a->number < b->number; });
    if (!result.empty() && result.back() != '\n')
        result += '\n';
    result += "<section class=\"footnotes\" data-footnotes>\n<ol>\n";
    for (Footnote* f : order) {
        result += "<li id=\"fn-";
        escape_href(result, f->id);
        result += "\">\n";
        std::string backrefs;
        // references is at least 1 here, since a note gets its number together with its first
        // reference; backrefs is therefore not empty.
        for (size_t i = 1; i <= f->references; ++i) {
            std::string suffix = i > 1 ? fmt::format("-{}", i) : std::string();
            backrefs += " <a href=\"#fnref-";
            escape_href(backrefs, f->id);
            backrefs += suffix;
            backrefs += fmt::format("\" class=\"footnote-backref\" data-footnote-backref data-footnote-backref-idx=\"{}{}\" aria-label=\"Back to reference {}{}\">\xE2\x86\xA9</a>",
                f->number, suffix, f->number, suffix);
        }
        std::string html = f->html;
        // Back links go inside a closing paragraph: 5 is the length of its close tag with the line
        // feed. Otherwise they get a paragraph of their own, where substr(1) drops the leading
        // space.
        if (html.ends_with("</p>\n"))
            html.insert(html.size() - 5, backrefs);
        else
            html += "<p>" + backrefs.substr(1) + "</p>\n";
        result += html;
        result += "</li>\n";
    }
    result += "</ol>\n</section>\n";
    return result;
}

Writer::Writer(BlockDirection direction)
    : m_state(std::make_unique<State>())
{
    m_state->direction = direction == BlockDirection::Auto ? " dir=\"auto\"" : "";
}
Writer::~Writer() = default;
Writer::Writer(Writer&&) noexcept = default;
Writer& Writer::operator=(Writer&&) noexcept = default;

void Writer::write(Event const& event)
{
    m_state->write(event);
}

std::string Writer::finish()
{
    return m_state->finish();
}

// advance() returns null when there are no more events, which ends the loop. The writer is made
// with its default, so blocks carry no dir attribute.
std::string render(std::string_view markdown, Options options)
{
    Parser parser(markdown, options);
    Writer writer;
    while (Event const* event = parser.advance())
        writer.write(*event);
    return writer.finish();
}

} // namespace commonmark::html
