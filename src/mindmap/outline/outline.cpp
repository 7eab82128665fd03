#include "mindmap/outline/outline.hpp"

#include "note/doc.hpp"
#include "note/markdown.hpp"

#include <limits>

namespace mindmap::outline {

namespace {

note::doc::Block entry_block(Node const& node, bool is_root, std::size_t depth)
{
    using note::doc::BlockKind;
    auto kind = is_root ? BlockKind::heading(1) : BlockKind::bullet('-');
    std::vector<note::doc::Span> spans;
    if (!node.text.empty()) {
        note::doc::Span span;
        span.len = node.text.size();
        span.bold = node.bold;
        if (node.note)
            span.link = note::doc::SharedText("[[" + *node.note);
        spans.push_back(std::move(span));
    }
    auto block = note::doc::Block::make(kind, node.text, std::move(spans));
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
