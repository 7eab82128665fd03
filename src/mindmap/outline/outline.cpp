#include "mindmap/outline/outline.hpp"

#include "note/doc.hpp"
#include "note/markdown.hpp"
#include "unicode/chars.hpp"
#include "unicode/properties.hpp"

#include <algorithm>
#include <limits>

namespace mindmap::outline {

namespace {

note::doc::Block entry_block(Node const& node, bool is_root, std::size_t depth)
{
    using note::doc::BlockKind;
    auto kind = is_root ? BlockKind::heading(1) : BlockKind::bullet('-');
    // Controls a map may hold from an older file draw nothing and have no place in
    // the text handed on; the map keeps them.
    std::string text = unicode::without_controls(node.text);
    std::vector<note::doc::Span> spans;
    if (!text.empty()) {
        note::doc::Span span;
        span.len = text.size();
        span.style.bold = node.bold;
        if (node.note)
            span.style.link = note::doc::SharedText("[[" + *node.note);
        spans.push_back(std::move(span));
    }
    auto block = note::doc::Block::make(kind, text, std::move(spans));
    // List depth is one byte; deeper nodes stay at the deepest level the model holds.
    block.depth = std::uint8_t(std::min<std::size_t>(depth, std::numeric_limits<std::uint8_t>::max()));
    return block;
}

}

std::string to_outline_markdown(Map const& map)
{
    std::vector<note::doc::Block> blocks;
    struct Entry {
        NodeId id;
        std::size_t depth; // below its root; the root's children are 0
        bool is_root;
    };
    std::vector<Entry> stack;
    for (auto root = map.roots.rbegin(); root != map.roots.rend(); ++root)
        stack.push_back({ root->node, 0, true });
    while (!stack.empty()) {
        auto entry = stack.back();
        stack.pop_back();
        auto const& node = map.node(entry.id);
        blocks.push_back(entry_block(node, entry.is_root, entry.depth));
        std::size_t child_depth = entry.is_root ? 0 : entry.depth + 1;
        for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
            stack.push_back({ *child, child_depth, false });
    }
    return note::markdown::blocks_to_text(std::move(blocks)) + "\n";
}

}

namespace mindmap::outline {

std::optional<std::string> subtrees_text(Map const& map, std::vector<NodeId> const& tops)
{
    if (tops.empty())
        return std::nullopt;
    std::string text;
    struct Entry {
        NodeId id;
        std::size_t depth;
    };
    std::vector<Entry> stack;
    for (NodeId top : tops) {
        stack.push_back({ top, 0 });
        while (!stack.empty()) {
            auto [id, depth] = stack.back();
            stack.pop_back();
            auto const& node = map.node(id);
            text.append(depth, '\t');
            text += node.text;
            text += '\n';
            for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
                stack.push_back({ *child, depth + 1 });
        }
    }
    text.resize(unicode::chars::trim_end(text).size());
    return text;
}

std::vector<NodeId> insert_outline(Map& map, NodeId parent, std::vector<::outline::PastedItem> const& items)
{
    // A list of siblings at a time, so each parent's children are attached in one
    // pass and in order, their sides alternating as for children added one by one;
    // the lists wait on a stack instead of the call stack.
    struct Pending {
        NodeId parent;
        std::vector<::outline::PastedItem> const* items;
    };
    std::vector<NodeId> tops;
    std::vector<Pending> stack { { parent, &items } };
    std::vector<NodeId> added;
    while (!stack.empty()) {
        auto [under, list] = stack.back();
        stack.pop_back();
        added.clear();
        for (auto const& item : *list)
            added.push_back(map.add_node(unicode::as_pasted_line(item.text), Side::Right));
        map.attach_at_end(under, added);
        if (list == &items)
            tops = added;
        for (std::size_t i = list->size(); i-- > 0;)
            if (!(*list)[i].children.empty())
                stack.push_back({ added[i], &(*list)[i].children });
    }
    return tops;
}

}
