/*
 * Works out which contexts a pane is in and evaluates context expressions against them. Reported
 * facts become a bit set, and Editing then brings Typing with it. Expression text is parsed by
 * recursive descent into postfix nodes, which evaluation runs over a small fixed stack. The
 * parser's nesting limit therefore protects both its own recursion and that stack. The typing
 * check joins the two halves by trying an expression on each distinct set a pane can produce.
 */
#include "keymap/context.hpp"

#include "unicode/case.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cassert>

namespace keymap {

namespace {

// Indexed by the value of Context, since parse_name casts the index back, so the order must match
// the enum. The list in KNOWN is separate text and has to be changed along with it.
constexpr std::array<std::string_view, CONTEXT_COUNT> NAMES = {
    "map", "note", "source", "todos", "graph", "start", "editing", "board", "typing",
};
constexpr std::string_view KNOWN = "map, note, source, todos, graph, start, editing, board, typing";

// Every "(" leaves at most two operands waiting on the evaluation stack (the left
// sides of a "||" and of a "&&"), so the nesting limit bounds the stack.
constexpr std::size_t STACK_SIZE = 2 * (ContextExpr::MAX_NESTING + 1) + 1;

}

namespace {

ContextSet contexts_of_document(PaneFacts const& pane)
{
    using View = PaneFacts::View;
    // A view shown in place of the document decides alone, and the other facts are ignored. The
    // settings views give the empty set, where "!editing" holds but no plain name does.
    switch (pane.view) {
    case View::Todos:
    case View::Tag:
        return ContextSet::of({ Context::Todos });
    case View::Graph:
        return ContextSet::of({ Context::Graph });
    case View::Settings:
    case View::KeyboardShortcuts:
        return {};
    case View::None:
        break;
    }

    ContextSet set;
    if (!pane.has_note) {
        set.add(pane.is_start ? Context::Start : Context::Map);
        // An open map picker counts as editing only outside a start pane; an open rename field
        // counts in both.
        if (pane.is_renaming || (pane.has_map_picker && !pane.is_start))
            set.add(Context::Editing);
        if (pane.is_start || pane.has_focused_node)
            set.add(Context::Typing);
        return set;
    }

    if (pane.is_board) {
        set.add(Context::Board);
    } else {
        set.add(Context::Note);
        if (pane.shows_source)
            set.add(Context::Source);
    }
    // Markdown source is typed into as a whole, so it is always editing.
    if (pane.is_renaming || pane.note_takes_typing || pane.shows_source || pane.is_editing_board_title || pane.has_note_popup)
        set.add(Context::Editing);
    return set;
}

}

ContextSet pane_contexts(PaneFacts const& pane)
{
    auto set = contexts_of_document(pane);
    // Added here, after every branch has returned, so no branch can report Editing without Typing.
    if (set.has(Context::Editing))
        set.add(Context::Typing);
    return set;
}

std::span<ContextSet const> pane_context_sets()
{
    // Built once, on the first call; being static, it outlives the spans handed out.
    static std::vector<ContextSet> const sets = [] {
        // Each view with each combination of the facts, in the order PaneFacts holds them.
        using View = PaneFacts::View;
        // Must equal the number of bool fields in PaneFacts. A new field also needs its own
        // fact(n) below, as a field left out of the braces silently keeps its default.
        constexpr std::uint32_t FACT_COUNT = 10;
        std::vector<ContextSet> found;
        for (auto view : { View::None, View::Todos, View::Tag, View::Graph, View::Settings, View::KeyboardShortcuts }) {
            for (std::uint32_t bits = 0; bits < (1u << FACT_COUNT); ++bits) {
                auto fact = [bits](std::uint32_t n) { return (bits & (1u << n)) != 0; };
                PaneFacts const pane { view, fact(0), fact(1), fact(2), fact(3), fact(4), fact(5), fact(6), fact(7), fact(8), fact(9) };
                auto const set = pane_contexts(pane);
                // The 6 views times 1024 combinations collapse to a few distinct sets, so callers
                // test only those.
                if (std::find(found.begin(), found.end(), set) == found.end())
                    found.push_back(set);
            }
        }
        return found;
    }();
    return sets;
}

bool holds_where_typing(ContextExpr const& expr)
{
    auto const sets = pane_context_sets();
    // "graph" gives false, because the graph view's set never includes Typing; "map" gives true
    // through a map with a focused node.
    return std::any_of(sets.begin(), sets.end(), [&](ContextSet set) { return set.has(Context::Typing) && expr.eval(set); });
}

// "||" binds loosest, then "&&", then "!" and parentheses, one method for each level. Operators
// are emitted after their operands: "map || note && !editing" becomes map, note, editing, Not,
// And, Or. The result is moved out, so a parser serves for one run.
class ContextParser {
public:
    explicit ContextParser(std::string_view text)
        : m_text(text)
    {
    }

    base::Result<ContextExpr, std::string> run()
    {
        if (!parse_or())
            return base::Err { std::move(m_error) };
        skip_space();
        // parse_or stops at the first thing that continues no expression, so "map note" ends up
        // here with "note" left over.
        if (m_at < m_text.size())
            return base::Err { fmt::format("unexpected “{}” in context “{}”", m_text.substr(m_at), m_text) };
        return std::move(m_expr);
    }

private:
    using Op = ContextExpr::Op;

    void skip_space()
    {
        while (m_at < m_text.size()) {
            // Decodes through a copy of the position, so a character that is not white space stays
            // unread.
            std::size_t next = m_at;
            if (!unicode::is_white_space(unicode::decode_utf8(m_text, next)))
                return;
            m_at = next;
        }
    }

    bool at_operator(std::string_view op)
    {
        skip_space();
        // At the end of the text substr gives a shorter piece, which simply does not match. A
        // single "|" is left unread too, for the caller to report.
        if (m_text.substr(m_at, 2) != op)
            return false;
        m_at += 2;
        return true;
    }

    void emit(Op op, Context context = Context::Map) { m_expr.m_nodes.push_back({ op, context }); }

    bool fail(std::string message)
    {
        m_error = std::move(message);
        return false;
    }

    bool parse_or()
    {
        if (!parse_and())
            return false;
        // Emitting inside the loop groups chains from the left: a || b || c becomes a, b, Or, c,
        // Or. However long the chain, only one left side waits on the evaluation stack.
        while (at_operator("||")) {
            if (!parse_and())
                return false;
            emit(Op::Or);
        }
        return true;
    }

    bool parse_and()
    {
        if (!parse_unary())
            return false;
        while (at_operator("&&")) {
            if (!parse_unary())
                return false;
            emit(Op::And);
        }
        return true;
    }

    bool parse_unary()
    {
        skip_space();
        if (m_at >= m_text.size())
            return fail("a context is missing a name");
        char c = m_text[m_at];
        if (c == '!' || c == '(') {
            // Both "!" and "(" count towards the limit, tested before recursing: 64 may be open at
            // once and the 65th is refused.
            if (m_depth == ContextExpr::MAX_NESTING)
                return fail(fmt::format("unexpected “{}” in context “{}”", m_text.substr(m_at), m_text));
            ++m_at;
            ++m_depth;
            bool ok = c == '!' ? parse_unary() : parse_group();
            --m_depth;
            if (ok && c == '!')
                emit(Op::Not);
            return ok;
        }
        return parse_name();
    }

    // Entered with "(" already consumed by parse_unary.
    bool parse_group()
    {
        if (!parse_or())
            return false;
        skip_space();
        if (m_at >= m_text.size() || m_text[m_at] != ')')
            return fail("missing “)” in context");
        ++m_at;
        return true;
    }

    bool parse_name()
    {
        auto start = m_at;
        while (m_at < m_text.size()) {
            std::size_t next = m_at;
            if (!unicode::is_word_char(unicode::decode_utf8(m_text, next)))
                break;
            m_at = next;
        }
        if (m_at == start)
            return fail("a context is missing a name");
        auto written = m_text.substr(start, m_at - start);
        auto lower = unicode::to_ascii_lower(written);
        for (std::size_t i = 0; i < NAMES.size(); ++i) {
            if (NAMES[i] == lower) {
                emit(Op::Name, static_cast<Context>(i));
                return true;
            }
        }
        return fail(fmt::format("unknown context “{}”, known ones are {}", written, KNOWN));
    }

    std::string_view m_text;
    std::size_t m_at { 0 };
    std::size_t m_depth { 0 };
    ContextExpr m_expr;
    std::string m_error;
};

base::Result<ContextExpr, std::string> ContextExpr::parse(std::string_view text) { return ContextParser(text).run(); }

bool ContextExpr::eval(ContextSet set) const
{
    // The nesting limit of 64 makes this 131 slots, so evaluation allocates nothing.
    std::array<bool, STACK_SIZE> stack {};
    std::size_t top = 0;
    for (auto const& node : m_nodes) {
        switch (node.op) {
        case Op::Name:
            assert(top < STACK_SIZE);
            stack[top++] = set.has(node.context);
            break;
        case Op::Not:
            stack[top - 1] = !stack[top - 1];
            break;
        case Op::And:
            // The right operand is on top and the result replaces the left one. With only Map set,
            // "map && !editing" pushes true, pushes false, flips it to true, then leaves true.
            --top;
            stack[top - 1] = stack[top - 1] && stack[top];
            break;
        case Op::Or:
            --top;
            stack[top - 1] = stack[top - 1] || stack[top];
            break;
        }
    }
    // Nodes from a successful parse leave exactly one value; an expression without nodes would
    // fail here.
    assert(top == 1);
    return stack[0];
}

}
