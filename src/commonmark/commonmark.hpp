#pragma once

// The Markdown event parser: CommonMark with optional extensions, as a stream of events
// that each carry their byte range in the text.
//
//   commonmark::Parser parser(text, commonmark::Options{.tables = true, .wiki_links = true});
//   while (commonmark::Event const* event = parser.advance()) {
//       if (event->kind == commonmark::EventKind::Start && event->tag == commonmark::Tag::Link)
//           use(event->destination, text.substr(event->range.start, event->range.size()));
//   }
//
// `advance()` (with `peek()` to look ahead) is the fast path: it hands out the event where the
// parser made it. `next()` gives a copy of the same event, for a caller that keeps events
// past the following call (an event is over a hundred bytes). `peek()` shows the event that
// `advance()` will take. Every string_view in an event points into the caller's text or
// into the parser, so the text and the parser must outlive the events. Start and End of an
// element carry the same record (the End is a copy of the Start with `kind` changed), and
// both have the range of the whole element.
// commonmark/html.hpp renders a stream as HTML. Markers (backslashes, delimiters, brackets)
// lie outside every Text range, so the bytes between texts are syntax.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace commonmark {

// Which extensions a parse recognises. Everything not listed (smart punctuation, heading
// attributes, math ...) is never recognised.
struct Options {
    bool tables = false;
    bool footnotes = false;
    bool strikethrough = false;
    bool task_lists = false;
    bool metadata_blocks = false; // a front matter between "---" lines at the very start
    bool wiki_links = false;      // [[target]], [[target|label]], ![[target]]
    bool alerts = false;          // a block quote opening with [!NOTE], [!TIP] ...

    // The same set as bits, for callers that keep the set as a number.
    static constexpr uint32_t TABLES = 1u << 1;
    static constexpr uint32_t FOOTNOTES = 1u << 2;
    static constexpr uint32_t STRIKETHROUGH = 1u << 3;
    static constexpr uint32_t TASK_LISTS = 1u << 4;
    static constexpr uint32_t METADATA_BLOCKS = 1u << 6;
    static constexpr uint32_t ALERTS = 1u << 13;
    static constexpr uint32_t WIKI_LINKS = 1u << 15;

    static Options from_bits(uint32_t bits);
    uint32_t bits() const;

    // The set every note parse uses: tables, footnotes, strikethrough, task lists, metadata
    // blocks and wiki links.
    static Options notes();
};

enum class EventKind : uint8_t {
    Start,             // an element opens; `tag` says which
    End,               // the element opened last closes; same record as its Start
    Text,              // `text`: the text as it reads (escapes and references resolved)
    Code,              // an inline code span; `text` its content, `range` includes the backticks
    Html,              // a line of an HTML block; `text` the line with its line feed
    InlineHtml,        // a raw HTML tag, comment, declaration ... inside a paragraph
    SoftBreak,         // a line ending inside a paragraph
    HardBreak,         // two spaces or a backslash before a line ending
    Rule,              // a thematic break
    TaskBox,           // "[ ]", "[x]" or "[X]" opening a list item; `checked`, range at "["
    FootnoteReference, // "[^label]"; `text` the label as written
};

enum class Tag : uint8_t {
    // Blocks.
    Paragraph,
    Heading,            // `level` 1..6
    BlockQuote,         // `alert` when it opens with an alert line (which gives no events)
    CodeBlock,          // `fenced`, `info`; its lines come as Text events, each with its line feed
    HtmlBlock,          // its lines come as Html events
    List,               // `ordered`, `start_number`, `tight`
    Item,               // a list item; a tight item's paragraphs give no Paragraph events
    FootnoteDefinition, // `text` the label as written
    Table,              // `alignments`
    TableHead,          // the header row (its cells come directly inside)
    TableRow,           // a body row
    TableCell,          // `alignment`
    MetadataBlock,      // the front matter; its content comes as one Text event
    // Inlines.
    Emphasis,
    Strong,
    Strikethrough,
    Link,               // `link_kind`, `destination`, `title`; Start's `text` the link as written,
                        // without the markers of its containers on its later lines
    Image,              // as Link; the inner events are the alternative text
};

enum class LinkKind : uint8_t {
    Inline,    // [text](destination "title")
    Reference, // [text][label]
    Collapsed, // [label][]
    Shortcut,  // [label]
    Autolink,  // <https://...>
    Email,     // <someone@example.com>; `destination` has no "mailto:"
    Wiki,      // [[target]] or [[target|label]]; `destination` is the target as written
};

enum class Alignment : uint8_t { None, Left, Center, Right };

enum class AlertKind : uint8_t { None, Note, Tip, Important, Warning, Caution };

// Byte offsets into the parsed text, end exclusive.
struct Range {
    size_t start = 0;
    size_t end = 0;

    size_t size() const { return end - start; }
    bool operator==(Range const&) const = default;
};

struct Event {
    EventKind kind = EventKind::Text;
    Tag tag = Tag::Paragraph; // Start and End only
    Range range;

    std::string_view text;        // Text, Code, Html, InlineHtml, FootnoteReference, FootnoteDefinition, Link, Image
    std::string_view destination; // Link, Image
    std::string_view title;       // Link, Image
    std::string_view info;        // CodeBlock: the info string, empty for indented code
    std::span<Alignment const> alignments; // Table: one per column

    uint64_t start_number = 1; // List, when ordered
    uint8_t level = 0;         // Heading
    bool ordered = false;      // List
    bool tight = false;        // List
    bool fenced = false;       // CodeBlock
    bool checked = false;      // TaskBox
    LinkKind link_kind = LinkKind::Inline;  // Link, Image
    Alignment alignment = Alignment::None;  // TableCell
    AlertKind alert = AlertKind::None;      // BlockQuote
};

class Parser {
public:
    explicit Parser(std::string_view text, Options options = {});
    // Reads the text as documents of at most `window` bytes (and never more than
    // commonmark::limits::MAX_TEXT_SIZE), as a text over that limit is read; for tests.
    Parser(std::string_view text, Options options, size_t window);
    ~Parser();
    Parser(Parser&&) noexcept;
    Parser& operator=(Parser&&) noexcept;

    // A copy of the next event, or none once the text is exhausted. Slower than advance().
    std::optional<Event> next()
    {
        if (Event const* event = advance())
            return *event;
        return std::nullopt;
    }
    // The event next() will give, or null at the end; valid until that next().
    Event const* peek() { return m_head < m_end || refill() ? m_head : nullptr; }
    // Takes the next event without copying it, or gives null at the end: the fast path.
    // The event stays valid until the following call of next(), peek() or advance().
    // Inline, as a stream has an event every few bytes.
    Event const* advance() { return m_head < m_end || refill() ? m_head++ : nullptr; }

    std::string_view text() const;
    Options options() const;
    // Whether link reference definitions, which give no events, lie in `range` of the
    // text read so far.
    bool holds_link_definitions(Range range) const;

private:
    // Makes the next batch of events; false at the end of the text.
    bool refill();

    struct State;
    std::unique_ptr<State> m_state;
    // The batch's events not yet taken.
    Event const* m_head = nullptr;
    Event const* m_end = nullptr;
};

} // namespace commonmark
