/*
 * Turns a parser's event stream into one line of text that a test can compare as a whole. The
 * parser is drained one event at a time; each event becomes a token made from its tag's name, the
 * details its tag carries and its byte range, with a space between tokens. An End shows neither
 * details nor range. The form is what the expected texts in the tests are written in, so a change
 * to any token here changes them too.
 */
#include "commonmark/event_dump.hpp"

#include <fmt/format.h>

namespace test {

namespace {

char const* tag_name(commonmark::Tag tag)
{
    using commonmark::Tag;
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a new tag. The "?" below is for a value that matches no case.
    switch (tag) {
    case Tag::Paragraph: return "Paragraph";
    case Tag::Heading: return "Heading";
    case Tag::BlockQuote: return "BlockQuote";
    case Tag::CodeBlock: return "CodeBlock";
    case Tag::HtmlBlock: return "HtmlBlock";
    case Tag::List: return "List";
    case Tag::Item: return "Item";
    case Tag::FootnoteDefinition: return "FootnoteDefinition";
    case Tag::Table: return "Table";
    case Tag::TableHead: return "TableHead";
    case Tag::TableRow: return "TableRow";
    case Tag::TableCell: return "TableCell";
    case Tag::MetadataBlock: return "MetadataBlock";
    case Tag::Emphasis: return "Emphasis";
    case Tag::Strong: return "Strong";
    case Tag::Strikethrough: return "Strikethrough";
    case Tag::Link: return "Link";
    case Tag::Image: return "Image";
    }
    return "?";
}

std::string details(commonmark::Event const& e)
{
    using commonmark::Tag;
    // Doubled braces in a format string print one brace, so level 2 gives "{2}". Tags with nothing
    // to tell give an empty text and the token has no braces.
    switch (e.tag) {
    case Tag::Heading:
        return fmt::format("{{{}}}", e.level);
    case Tag::List:
        // A loose list is marked by the lack of "tight": an ordered loose list from 7 prints
        // "{ordered 7}", and a loose bullet list prints nothing.
        return e.ordered ? fmt::format("{{ordered {}{}}}", e.start_number, e.tight ? " tight" : "")
                         : std::string(e.tight ? "{tight}" : "");
    case Tag::CodeBlock:
        // An indented block has no info text, so it prints no braces, while a fenced block without
        // one still prints "{fenced ''}".
        return e.fenced ? fmt::format("{{fenced '{}'}}", e.info) : "";
    case Tag::Link:
    case Tag::Image:
        // The title is left out when empty, so an empty title and no title look the same in the
        // dump.
        return fmt::format("{{{}'{}'{}}}", e.link_kind == commonmark::LinkKind::Wiki ? "wiki " : "",
            e.destination, e.title.empty() ? "" : fmt::format(" '{}'", e.title));
    case Tag::FootnoteDefinition:
        return fmt::format("{{'{}'}}", e.text);
    case Tag::BlockQuote:
        // The alert is printed as its number in the enumeration, so reordering the kinds changes
        // the expected texts.
        return e.alert == commonmark::AlertKind::None ? "" : fmt::format("{{alert {}}}", static_cast<int>(e.alert));
    default:
        return "";
    }
}

std::string escaped(std::string_view text)
{
    std::string out;
    // Only line feeds are replaced, which keeps the dump on one line. Quotes and backslashes pass
    // as they are, so the dump is for comparing and cannot be parsed back without doubt.
    for (char c : text)
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

} // namespace

std::string dump_events(std::string_view markdown, commonmark::Options options)
{
    // The parser reads the caller's text, which has to stay alive for the call; the result is a
    // string of its own.
    commonmark::Parser parser(markdown, options);
    return dump_events(parser);
}

std::string dump_events(commonmark::Parser& parser)
{
    using commonmark::EventKind;
    std::string out;
    // This takes the events out of the parser, so a second call on the same parser gives an empty
    // text.
    while (auto event = parser.next()) {
        commonmark::Event const& e = *event;
        // An empty "out" means the first token: every kind below writes something, so no later
        // token is taken for the first.
        if (!out.empty())
            out += ' ';
        std::string range = fmt::format("[{},{})", e.range.start, e.range.end);
        switch (e.kind) {
        case EventKind::Start:
            out += fmt::format("+{}{}{}", tag_name(e.tag), details(e), range);
            break;
        case EventKind::End:
            // The matching Start already showed the range of the whole element, so an End gives
            // only its name.
            out += fmt::format("-{}", tag_name(e.tag));
            break;
        case EventKind::Text:
            out += fmt::format("text'{}'{}", escaped(e.text), range);
            break;
        case EventKind::Code:
            out += fmt::format("code'{}'{}", escaped(e.text), range);
            break;
        case EventKind::Html:
            out += fmt::format("html'{}'{}", escaped(e.text), range);
            break;
        case EventKind::InlineHtml:
            out += fmt::format("inlinehtml'{}'{}", escaped(e.text), range);
            break;
        case EventKind::SoftBreak:
            out += fmt::format("soft{}", range);
            break;
        case EventKind::HardBreak:
            out += fmt::format("hard{}", range);
            break;
        case EventKind::Rule:
            out += fmt::format("rule{}", range);
            break;
        case EventKind::TaskBox:
            out += fmt::format("box({}){}", e.checked ? "x" : " ", range);
            break;
        case EventKind::FootnoteReference:
            // For a reference the text is its label, as it is for a footnote definition in
            // details().
            out += fmt::format("footnote'{}'{}", e.text, range);
            break;
        }
    }
    return out;
}

} // namespace test
