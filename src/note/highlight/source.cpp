/*
 * Colours a note's Markdown one line at a time, carrying fence state from each line to the next. A
 * line outside a fence goes through the Markdown parser, whose events become styled ranges while
 * the gaps between them are marked as syntax. A line inside a fence goes to the code tokenizer
 * when its language is known. The state left by a line is stored as the start of the following
 * one, so lines must be highlighted in ascending order, and an edit rewinds to the line it
 * touched.
 */
#include "note/highlight/source.hpp"

#include "commonmark/commonmark.hpp"
#include "unicode/chars.hpp"

#include <algorithm>

namespace note::highlight {

namespace {

using kit::core::editor::Highlight;

// Tables, strikethrough, task lists and wiki links: what a note's text uses on one line.
constexpr std::uint32_t LINE_EXTENSIONS = 0x801A;

// Depths rather than flags, so a style lasts until the outermost element closes: an image inside a
// link takes link to 2, then back to 1.
struct Counters {
    int emphasis { 0 };
    int strong { 0 };
    int strike { 0 };
    int link { 0 };

    // The counter an inline element opens or closes, or none for every other element.
    int* of(commonmark::Tag tag)
    {
        switch (tag) {
        case commonmark::Tag::Emphasis:
            return &emphasis;
        case commonmark::Tag::Strong:
            return &strong;
        case commonmark::Tag::Strikethrough:
            return &strike;
        case commonmark::Tag::Link:
        case commonmark::Tag::Image:
            return &link;
        default:
            return nullptr;
        }
    }

    // The first match wins, so a bold link gets Link alone; bold with italic is the one pair that
    // has a combined style.
    std::optional<SourceStyle> text_style() const
    {
        if (link > 0)
            return SourceStyle::Link;
        if (strike > 0)
            return SourceStyle::Struck;
        if (strong > 0 && emphasis > 0)
            return SourceStyle::BoldItalic;
        if (strong > 0)
            return SourceStyle::Bold;
        if (emphasis > 0)
            return SourceStyle::Italic;
        return std::nullopt;
    }
};

class LineStyler {
public:
    explicit LineStyler(std::string_view line)
        : m_line(line)
    {
    }

    // m_covered is the end of what has been dealt with, and the gap before the next content
    // becomes Marker. In "a **b** c", 0-2 gets no range, 2-4 is Marker, 4-5 Bold, 5-7 Marker and
    // 7-9 gets none. The result is moved out, so an object serves one call.
    std::vector<StyledRange> run()
    {
        commonmark::Parser parser(m_line, commonmark::Options::from_bits(LINE_EXTENSIONS));
        while (commonmark::Event const* event = parser.advance()) {
            std::size_t const s = std::min(event->range.start, m_line.size());
            std::size_t const e = std::min(event->range.end, m_line.size());
            switch (event->kind) {
            case commonmark::EventKind::Start:
            case commonmark::EventKind::End:
                if (int* counter = m_counters.of(event->tag))
                    *counter += event->kind == commonmark::EventKind::Start ? 1 : -1;
                break;
            case commonmark::EventKind::Text:
                // Content starting before m_covered is skipped, which keeps the ranges ascending
                // and free of overlap.
                if (s >= m_covered) {
                    mark_up_to(s);
                    if (auto const style = m_counters.text_style())
                        add(s, e, *style);
                    m_covered = std::max(m_covered, e);
                }
                break;
            case commonmark::EventKind::Code:
                if (s >= m_covered) {
                    // The content lies inside its backticks; what surrounds it is syntax.
                    std::size_t const found = m_line.substr(s, e - s).find(event->text);
                    // For `x` at 0-3 the content is 1-2. Text not found verbatim leaves an empty
                    // content at s, and the element is then marked as syntax by a later
                    // mark_up_to.
                    std::size_t const c = found == std::string_view::npos ? s : s + found;
                    std::size_t const content_end = found == std::string_view::npos ? s : c + event->text.size();
                    mark_up_to(c);
                    add(c, content_end, SourceStyle::InlineCode);
                    m_covered = std::max(m_covered, content_end);
                }
                break;
            case commonmark::EventKind::Html:
            case commonmark::EventKind::InlineHtml:
                if (s >= m_covered) {
                    mark_up_to(s);
                    add(s, e, SourceStyle::Marker);
                    m_covered = std::max(m_covered, e);
                }
                break;
            case commonmark::EventKind::SoftBreak:
            case commonmark::EventKind::HardBreak:
            case commonmark::EventKind::Rule:
            case commonmark::EventKind::TaskBox:
            case commonmark::EventKind::FootnoteReference:
                break;
            }
        }
        // Closing delimiters or a link target after the last content have no later event to mark
        // them.
        mark_up_to(m_line.size());
        return std::move(m_out);
    }

private:
    void add(std::size_t start, std::size_t end, SourceStyle style)
    {
        if (start < end)
            m_out.push_back({ start, end, style });
    }
    void mark_up_to(std::size_t at) { add(m_covered, at, SourceStyle::Marker); }

    std::string_view m_line;
    Counters m_counters;
    std::size_t m_covered { 0 };
    std::vector<StyledRange> m_out;
};

std::vector<Highlight> whole_line(std::string_view line)
{
    if (line.empty())
        return {};
    return { { 0, line.size(), style_number(SourceStyle::Marker) } };
}

}

std::vector<StyledRange> style_line(std::string_view line)
{
    return LineStyler(line).run();
}

std::vector<Highlight> MarkdownHighlighter::highlight_line(std::string_view line)
{
    std::size_t const j = m_current_line;
    SourceLineState state = j < m_line_states.size() ? m_line_states[j] : SourceLineState {};

    std::string_view const t = unicode::chars::trim_start(line);
    char const run_char = !t.empty() && (t.front() == '`' || t.front() == '~') ? t.front() : '\0';
    std::size_t const run = run_char ? std::min(t.find_first_not_of(run_char), t.size()) : 0;
    std::string_view const rest = t.substr(run);

    std::vector<Highlight> out;
    if (state.in_fence) {
        // Closing needs the opening character, at least as long a run, and only blanks after it:
        // three backticks do not close a fence opened with four.
        if (run_char == state.fence_char && run >= state.fence_len && unicode::chars::is_blank(rest)) {
            out = whole_line(line);
            state = {};
        } else if (state.language) {
            std::vector<CodeSpan> spans;
            syntax::tokenize_line(*state.language, line, state.tokenizer, 0, spans);
            out.reserve(spans.size());
            // Token kinds keep their own numbers, 0 to 9, which stay clear of the SourceStyle
            // values from 10 up.
            for (CodeSpan const& span : spans)
                out.push_back({ static_cast<std::size_t>(span.start), static_cast<std::size_t>(span.end), static_cast<std::uint8_t>(span.kind) });
        }
    } else if (run < 3 || (run_char == '`' && rest.find('`') != std::string_view::npos)) {
        // Also reached when a backtick run has another backtick after it, as in ```a```, which is
        // inline code and opens no fence.
        for (StyledRange const& range : style_line(line))
            out.push_back({ range.start, range.end, style_number(range.style) });
    } else {
        state = { true, run_char, run, language_for(rest), {} };
        out = whole_line(line);
    }

    // Entries after j came from an earlier pass and may be stale, so they go before the start
    // state of line j + 1 is appended.
    m_line_states.resize(j + 1);
    m_line_states.push_back(state);
    m_current_line = j + 1;
    return out;
}

void MarkdownHighlighter::change_line(std::size_t line)
{
    // Moves back only. The state at the start of the changed line depends on the lines before it,
    // so it can be reused.
    m_current_line = std::min(m_current_line, line);
}

void MarkdownHighlighter::update(std::uint64_t)
{
    m_current_line = 0;
}

}
