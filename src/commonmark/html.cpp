#include "commonmark/html.hpp"

#include "commonmark/chars.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace commonmark::html {

namespace {

// Bytes a link destination keeps as they are; every other byte is percent-encoded.
bool is_href_safe(unsigned char c)
{
    if (chars::is_ascii_alnum(static_cast<char>(c)))
        return true;
    return std::string_view("-_.!~*'();/?:@&=+$,%#").find(static_cast<char>(c)) != std::string_view::npos;
}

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

} // namespace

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
    std::unordered_map<std::string, size_t> footnote_index; // by normalised label
    std::vector<size_t> definitions; // the footnotes whose definitions are open, innermost last
    bool in_table_head = false;
    bool table_body = false;
    int image_depth = 0;         // inside an image only text is written, as its alternative text
    int metadata_depth = 0;
    size_t referred = 0;
    std::string_view direction; // the attribute every block start carries, or nothing

    std::string& out() { return definitions.empty() ? body : footnotes[definitions.back()].html; }
    void line() // starts a new line unless at the start of one
    {
        std::string& o = out();
        if (!o.empty() && o.back() != '\n')
            o += '\n';
    }
    Footnote& footnote(std::string_view label)
    {
        std::string key = chars::normalize_label(label);
        auto [it, added] = footnote_index.try_emplace(std::move(key), footnotes.size());
        if (added)
            footnotes.push_back(Footnote {std::string(label), {}, 0, 0, false});
        return footnotes[it->second];
    }
    void start(Event const&);
    void end(Event const&);
    void write(Event const&);
    std::string finish();
};

void Writer::State::start(Event const& e)
{
    std::string& o = out();
    switch (e.tag) {
    case Tag::Paragraph:
        line();
        o += fmt::format("<p{}>", direction);
        break;
    case Tag::Heading:
        line();
        o += fmt::format("<h{}{}>", e.level, direction);
        break;
    case Tag::BlockQuote:
        line();
        if (e.alert != AlertKind::None)
            o += fmt::format("<blockquote class=\"markdown-alert-{}\"{}>\n", alert_class(e.alert), direction);
        else
            o += fmt::format("<blockquote{}>\n", direction);
        break;
    case Tag::CodeBlock: {
        line();
        std::string_view info = e.info;
        size_t word_end = info.find_first_of(" \t\n");
        std::string_view word = info.substr(0, word_end);
        if (word.empty()) {
            o += "<pre><code>";
        } else {
            o += "<pre><code class=\"language-";
            escape(o, word);
            o += "\">";
        }
        break;
    }
    case Tag::HtmlBlock:
        line();
        break;
    case Tag::List:
        line();
        if (!e.ordered)
            o += fmt::format("<ul{}>\n", direction);
        else if (e.start_number != 1)
            o += fmt::format("<ol start=\"{}\"{}>\n", e.start_number, direction);
        else
            o += fmt::format("<ol{}>\n", direction);
        break;
    case Tag::Item:
        line();
        o += fmt::format("<li{}>", direction);
        break;
    case Tag::FootnoteDefinition: {
        Footnote& f = footnote(e.text);
        f.defined = true;
        f.html.clear();
        definitions.push_back(static_cast<size_t>(&f - footnotes.data()));
        break;
    }
    case Tag::Table:
        line();
        o += "<table>\n";
        break;
    case Tag::TableHead:
        o += "<thead>\n<tr>\n";
        in_table_head = true;
        table_body = false;
        break;
    case Tag::TableRow:
        if (!table_body) {
            o += "<tbody>\n";
            table_body = true;
        }
        o += "<tr>\n";
        break;
    case Tag::TableCell:
        o += in_table_head ? "<th" : "<td";
        o += alignment_attribute(e.alignment);
        o += direction;
        o += '>';
        break;
    case Tag::MetadataBlock:
        ++metadata_depth;
        break;
    case Tag::Emphasis:
        o += "<em>";
        break;
    case Tag::Strong:
        o += "<strong>";
        break;
    case Tag::Strikethrough:
        o += "<del>";
        break;
    case Tag::Link:
        o += "<a href=\"";
        if (e.link_kind == LinkKind::Email)
            o += "mailto:";
        escape_href(o, e.destination);
        o += '"';
        if (!e.title.empty()) {
            o += " title=\"";
            escape(o, e.title);
            o += '"';
        }
        o += '>';
        break;
    case Tag::Image:
        o += "<img src=\"";
        escape_href(o, e.destination);
        o += "\" alt=\"";
        break;
    }
}

void Writer::State::end(Event const& e)
{
    std::string& o = out();
    switch (e.tag) {
    case Tag::Paragraph:
        o += "</p>\n";
        break;
    case Tag::Heading:
        o += fmt::format("</h{}>\n", e.level);
        break;
    case Tag::BlockQuote:
        line();
        o += "</blockquote>\n";
        break;
    case Tag::CodeBlock:
        o += "</code></pre>\n";
        break;
    case Tag::HtmlBlock:
        line();
        break;
    case Tag::List:
        line();
        o += e.ordered ? "</ol>\n" : "</ul>\n";
        break;
    case Tag::Item:
        o += "</li>\n";
        break;
    case Tag::FootnoteDefinition:
        if (!definitions.empty())
            definitions.pop_back();
        break;
    case Tag::Table:
        if (table_body)
            o += "</tbody>\n";
        table_body = false;
        o += "</table>\n";
        break;
    case Tag::TableHead:
        o += "</tr>\n</thead>\n";
        in_table_head = false;
        break;
    case Tag::TableRow:
        o += "</tr>\n";
        break;
    case Tag::TableCell:
        o += in_table_head ? "</th>\n" : "</td>\n";
        break;
    case Tag::MetadataBlock:
        --metadata_depth;
        break;
    case Tag::Emphasis:
        o += "</em>";
        break;
    case Tag::Strong:
        o += "</strong>";
        break;
    case Tag::Strikethrough:
        o += "</del>";
        break;
    case Tag::Link:
        o += "</a>";
        break;
    case Tag::Image:
        break;
    }
}

void Writer::State::write(Event const& e)
{
    if (metadata_depth > 0 && !(e.kind == EventKind::End && e.tag == Tag::MetadataBlock))
        return;
    if (image_depth > 0) {
        // Alternative text: the plain text of everything inside the image.
        std::string& o = out();
        if (e.kind == EventKind::Start && e.tag == Tag::Image) {
            ++image_depth;
        } else if (e.kind == EventKind::End && e.tag == Tag::Image) {
            if (--image_depth == 0) {
                o += '"';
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
        std::string& target = out();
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
        for (size_t i = 1; i <= f->references; ++i) {
            std::string suffix = i > 1 ? fmt::format("-{}", i) : std::string();
            backrefs += " <a href=\"#fnref-";
            escape_href(backrefs, f->id);
            backrefs += suffix;
            backrefs += fmt::format("\" class=\"footnote-backref\" data-footnote-backref data-footnote-backref-idx=\"{}{}\" aria-label=\"Back to reference {}{}\">\xE2\x86\xA9</a>",
                f->number, suffix, f->number, suffix);
        }
        std::string html = f->html;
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

std::string render(std::string_view markdown, Options options)
{
    Parser parser(markdown, options);
    Writer writer;
    while (Event const* event = parser.advance())
        writer.write(*event);
    return writer.finish();
}

} // namespace commonmark::html
