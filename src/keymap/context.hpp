#pragma once

#include "base/result.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace keymap {

enum class Context : std::uint8_t { Map, Note, Source, Todos, Graph, Start, Editing, Board, Typing };
inline constexpr std::size_t CONTEXT_COUNT = 9;

// The contexts a pane is in, one bit per context.
struct ContextSet {
    std::uint16_t bits { 0 };

    static constexpr std::uint16_t bit(Context c) { return static_cast<std::uint16_t>(1u << static_cast<unsigned>(c)); }
    static ContextSet of(std::initializer_list<Context> contexts)
    {
        ContextSet set;
        for (auto c : contexts)
            set.bits |= bit(c);
        return set;
    }
    bool has(Context c) const { return (bits & bit(c)) != 0; }
    void add(Context c) { bits |= bit(c); }
    bool operator==(ContextSet const&) const = default;
};

// What a pane's contexts depend on, as the pane reports it.
struct PaneFacts {
    // A view shown in place of the pane's document.
    enum class View : std::uint8_t { None, Todos, Tag, Graph, Settings, KeyboardShortcuts };
    View view { View::None };
    // A new pane, or one whose document chooser is open.
    bool is_start { false };
    // The map's rename field is open.
    bool is_renaming { false };
    // One of the map's pickers (connect, link to a note) is open.
    bool has_map_picker { false };
    // The map has a focused node, which a typed letter starts to rename.
    bool has_focused_node { false };

    // A note is shown over the map.
    bool has_note { false };
    bool is_board { false };
    bool shows_source { false };
    // The open note was just loaded or renamed and still takes the typing.
    bool note_takes_typing { false };
    bool is_editing_board_title { false };
    // One of the note's menus or pickers is open.
    bool has_note_popup { false };
};

// The contexts of the focused pane, worked out afresh for every key press. Typing
// holds wherever a printable key types: wherever editing holds, on a start pane, whose
// chooser takes the typed text, and in a map with a focused node, which a letter
// starts to rename.
ContextSet pane_contexts(PaneFacts const& pane);

// Every context set a pane can be in.
std::span<ContextSet const> pane_context_sets();

class ContextExpr;

// Whether the expression holds in some pane where a printable key types.
bool holds_where_typing(ContextExpr const& expr);

// A parsed context expression such as "map && !editing". It is kept in postfix
// order, so copying, evaluating and destroying it never recurse, however long
// its chains of "&&" and "||" are.
class ContextExpr {
public:
    // How deeply "!" and "(" may nest. Deeper text is refused, so a hostile
    // keymap.json cannot exhaust the parser's stack.
    static constexpr std::size_t MAX_NESTING = 64;

    static base::Result<ContextExpr, std::string> parse(std::string_view text);
    bool eval(ContextSet set) const;

private:
    enum class Op : std::uint8_t { Name, Not, And, Or };
    struct Node {
        Op op;
        Context context;
    };
    friend class ContextParser;

    std::vector<Node> m_nodes;
};

}
