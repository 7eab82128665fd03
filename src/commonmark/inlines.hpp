#pragma once

// Inline structure of one leaf block: collects the marks of its run (delimiters, brackets,
// code spans, autolinks, HTML, references, breaks), resolves links and emphasis, and gives
// the events in text order. Scratch vectors are kept between blocks.

#include "commonmark/content.hpp"
#include "commonmark/document.hpp"
#include "commonmark/scan.hpp"

#include <array>
#include <vector>

namespace commonmark::inlines {

class Parser {
public:
    explicit Parser(Document&);

    // Collects and resolves the inlines of content.run() from offset `from` on. In a table
    // cell "\|" is a "|" even inside code. The content must stay as it is until every
    // event is out.
    void start(Content const&, size_t from, bool table_cell);
    // Appends the events of the next inlines until `out` holds at least `count` events;
    // false once all of them are out. Events go out a batch at a time, so a long paragraph
    // never holds its whole stream at once.
    bool emit_some(std::vector<Event>& out, size_t count);
    // start() and every event at once.
    void parse(Content const&, size_t from, bool table_cell, std::vector<Event>& out);
    // When content.run() holds no byte that may start an inline from `from` on, appends its
    // one text (none when it is empty) and gives true; else leaves `out` as it is.
    bool plain(Content const&, size_t from, std::vector<Event>& out);

private:
    enum class NodeKind : uint8_t { Text, Code, Html, SoftBreak, HardBreak, Delimiter, Bracket, Open, Close, FootnoteReference, Dead };
    // Made in place in m_nodes by its constructor: one built aside and copied in is read
    // back with wider loads than it was just written with, which stalls the copy.
    struct Node {
        Node(NodeKind kind, size_t start, size_t end, std::string_view text = {})
            : kind(kind)
            , start(start)
            , end(end)
            , text(text)
        {
        }

        NodeKind kind = NodeKind::Text;
        uint32_t link = UINT32_MAX; // Open and Close: the element in m_links
        size_t start = 0;           // run offsets of the node's own bytes
        size_t end = 0;
        std::string_view text {};   // when set, the text instead of the run's bytes
        // Delimiter: characters taken by closers from the left, by openers from the right.
        uint32_t used_left = 0;
        uint32_t used_right = 0;
        uint32_t opens = UINT32_MAX;       // matches this run opens, outermost first
        uint32_t closes = UINT32_MAX;      // matches this run closes, innermost first
        uint32_t closes_tail = UINT32_MAX;
    };
    struct Link {
        Tag tag = Tag::Link;
        LinkKind kind = LinkKind::Inline;
        std::string_view destination {};
        std::string_view title {};
        size_t range_start = 0;
        size_t range_end = 0;
    };
    struct Match {
        Tag tag = Tag::Emphasis;
        size_t range_start = 0;
        size_t range_end = 0;
        uint32_t next = UINT32_MAX;
    };
    struct Delimiter {
        uint32_t node = 0;
        uint32_t prev = UINT32_MAX;
        uint32_t next = UINT32_MAX;
        char character = 0;
        bool can_open = false;
        bool can_close = false;
        size_t length = 0;   // still unmatched
        size_t original = 0;
    };
    struct Bracket {
        uint32_t node = 0;
        uint32_t delimiters_below = UINT32_MAX; // the top delimiter when it was pushed
        size_t position = 0;
        bool image = false;
        bool active = true;
        bool holds_bracket = false; // another bracket opened after it: its text is no label
    };

    void flush_text(size_t end);
    void push_text(size_t start, size_t end, std::string_view text = {});
    Node& push_node(NodeKind, size_t start, size_t end, std::string_view text = {});
    void push_link_node(NodeKind, uint32_t link, size_t start, size_t end);
    void delimiter_run();
    void code_span();
    bool wiki_link(bool image);
    void open_bracket(bool image);
    void close_bracket();
    bool footnote_reference(Bracket const&);
    void angle_bracket();
    void reference();
    void line_break();
    void backslash();
    void process_emphasis(uint32_t bottom);
    void remove_delimiter(uint32_t);
    void deactivate_brackets();
    std::optional<size_t> find_backtick_run(size_t length, size_t after);
    std::string_view source_view(size_t start, size_t end);
    std::string_view unescaped(size_t start, size_t end);
    void emit_node(Node const&, std::vector<Event>& out);
    uint32_t add_link(Tag, LinkKind, std::string_view destination, std::string_view title, size_t start, size_t end);
    void emit_text(std::vector<Event>& out, std::string_view text, size_t start, size_t end);
    // The first mark of the run at or after `from`, or the run's end.
    size_t next_mark(size_t from) const;

    Document& m_doc;
    // The bytes that may start an inline, as a table.
    std::array<bool, 256> m_marks {};
    Content const* m_content = nullptr;
    std::string_view m_run {};
    size_t m_pos = 0;
    size_t m_text_start = 0;
    bool m_table_cell = false;
    std::vector<Node> m_nodes {};
    size_t m_emitted = 0;
    std::vector<Link> m_links {};
    std::vector<Match> m_matches {};
    std::vector<Delimiter> m_delimiters {};
    uint32_t m_top_delimiter = UINT32_MAX;
    std::vector<Bracket> m_brackets {};
    std::vector<std::pair<size_t, size_t>> m_backtick_runs {}; // (length, position), sorted
    bool m_backticks_indexed = false;
    scan::HtmlMemo m_html_memo {};
};

} // namespace commonmark::inlines
