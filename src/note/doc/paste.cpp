// Pasted Markdown, or a pasted outline as nested items, merged into the blocks at the
// caret, and image links inserted as blocks of their own.
#include "note/doc/editable.hpp"
#include "note/edit/table.hpp"
#include "note/markdown.hpp"
#include "outline/read.hpp"
#include "unicode/properties.hpp"

#include <algorithm>

namespace note::doc {

namespace {

using Tag = BlockKind::Tag;

bool is_blank_top_paragraph(Block const& block)
{
    return block.kind.is(Tag::Paragraph) && block.depth == 0 && block.text.empty();
}

// As deep as Tab nests list items.
constexpr std::uint8_t MAX_OUTLINE_DEPTH = 8;

// Lines indented by tabs below an unindented first line, without blank lines, that
// Markdown reads as one paragraph: an outline, as a map copies its nodes, whose levels
// the paragraph would lose.
bool is_outline(std::string_view text, DocModel const& parsed)
{
    if (parsed.blocks.size() != 1 || !parsed.blocks.front()->kind.is(Tag::Paragraph) || text.starts_with('\t'))
        return false;
    bool tabbed = false;
    std::size_t lines = 0;
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t const end = std::min(text.find('\n', at), text.size());
        std::string_view const line = text.substr(at, end - at);
        at = end + 1;
        if (end == text.size() && line.empty())
            break;
        std::size_t const indent = line.find_first_not_of('\t');
        if (indent == std::string_view::npos || line[indent] == ' ')
            return false;
        tabbed = tabbed || indent > 0;
        ++lines;
    }
    return tabbed && lines > 1;
}

// The items of an outline as bullet items, each level one deeper.
std::vector<Block> outline_blocks(std::string_view text)
{
    auto const items = outline::read_outline(text);
    std::vector<Block> blocks;
    struct Level {
        std::vector<outline::PastedItem> const* items;
        std::size_t next;
    };
    std::vector<Level> levels { { &items, 0 } };
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.items->size()) {
            levels.pop_back();
            continue;
        }
        auto const& item = (*level.items)[level.next++];
        Block block = Block::plain(BlockKind::bullet('-'), item.text);
        block.depth = static_cast<std::uint8_t>(std::min<std::size_t>(levels.size() - 1, MAX_OUTLINE_DEPTH));
        blocks.push_back(std::move(block));
        if (!item.children.empty())
            levels.push_back({ &item.children, 0 });
    }
    return blocks;
}

// The spaces and tabs that open the text's first line and end its last where those
// lines hold more, and the text between them.
struct Edges {
    std::string_view lead;
    std::string_view core;
    std::string_view trail;
};

Edges edges_of(std::string_view text)
{
    std::size_t const first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return { {}, text, {} };
    std::size_t const begin = text[first] == '\n' ? 0 : first;
    std::size_t const last = text.find_last_not_of(" \t");
    std::size_t const end = text[last] == '\n' ? text.size() : last + 1;
    return { text.substr(0, begin), text.substr(begin, end - begin), text.substr(end) };
}

// Markdown drops the spaces at a paragraph's edges; pasted text keeps them where it
// joins a line, as a text editor does, but code and verbatim Markdown never take them.
void keep_edge_spaces(std::vector<Block>& blocks, Edges const& edges)
{
    auto const takes = [](Block const& block) { return !block.kind.is(Tag::Raw) && !block.kind.is(Tag::Code); };
    if (blocks.empty())
        return;
    if (!edges.lead.empty() && takes(blocks.front())) {
        Span const plain { edges.lead.size(), {} };
        blocks.front().insert_spans(0, edges.lead, std::span(&plain, 1));
    }
    if (!edges.trail.empty() && takes(blocks.back())) {
        Span const plain { edges.trail.size(), {} };
        blocks.back().insert_spans(blocks.back().text.size(), edges.trail, std::span(&plain, 1));
    }
}

std::vector<Block> pasted_blocks(std::string_view text)
{
    DocModel const parsed = markdown::parse(text);
    if (is_outline(text, parsed))
        return outline_blocks(text);
    std::vector<Block> blocks;
    for (auto const& block : parsed.blocks)
        blocks.push_back(*block);
    while (!blocks.empty() && is_blank_top_paragraph(blocks.front()))
        blocks.erase(blocks.begin());
    while (!blocks.empty() && is_blank_top_paragraph(blocks.back()))
        blocks.pop_back();
    return blocks;
}

// Code, front matter and a table's cells (whose text is Markdown as written) take the
// pasted text as it is.
bool takes_plain_text(DocModel const& model, std::uint64_t block)
{
    Block const& target = *model.blocks[block];
    return target.kind.is(Tag::Code) || is_front_matter(model, block) || (target.kind.is(Tag::Raw) && edit::is_table(target.text));
}

void take_kind(Block& block, Block const& from)
{
    block.kind = from.kind;
    block.info = from.info;
}

// One pasted block into block b at o. Raw Markdown (a table, HTML) never merges
// into another block's text: into a block with text it goes in as its own block.
// Text pasted inside a link's text stays in the link instead of cutting it in two: its
// spans without a link of their own take the link around them.
std::vector<Span> spans_in_link_around(Block const& target, std::uint64_t offset, std::vector<Span> spans)
{
    SharedText around;
    std::uint64_t at = 0;
    for (std::size_t k = 0; k < target.spans.size(); ++k) {
        std::uint64_t const end = at + target.spans[k].len;
        if (at < offset && offset < end)
            around = target.spans[k].style.link;
        else if (end == offset && k + 1 < target.spans.size() && same_text(target.spans[k].style.link, target.spans[k + 1].style.link))
            around = target.spans[k].style.link;
        at = end;
    }
    if (around) {
        for (Span& span : spans)
            if (!span.style.link)
                span.style.link = around;
    }
    return spans;
}

DocPos paste_one(DocModel& model, DocPos at, Block const& pasted)
{
    Block const& target = *model.blocks[at.block];
    if (pasted.kind.is(Tag::Raw) && !target.text.empty()) {
        std::uint64_t index = at.block;
        if (at.offset == target.text.size())
            index += 1;
        else if (at.offset > 0)
            index = model.split_block(at.block, at.offset).block;
        model.insert_blocks(index, std::span<Block const>(&pasted, 1));
        return { index, pasted.text.size() };
    }
    auto const spans = spans_in_link_around(target, at.offset, pasted.spans);
    Block& block = block_mut(model.blocks, at.block);
    if (block.text.empty() && !pasted.kind.is(Tag::Paragraph))
        take_kind(block, pasted);
    block.insert_spans(at.offset, pasted.text, spans);
    return { at.block, at.offset + pasted.text.size() };
}

DocPos paste_many(DocModel& model, DocPos at, std::vector<Block> const& pasted)
{
    Block const& first = pasted.front();
    Block const& last = pasted.back();
    std::vector<Block> middle(pasted.begin() + 1, pasted.end() - 1);
    std::uint64_t const b = at.block;
    std::uint64_t t = model.split_block(b, at.offset).block;

    Block& head = block_mut(model.blocks, b);
    if (head.text.empty()) {
        take_kind(head, first);
        head.depth = first.depth;
        head.insert_spans(0, first.text, first.spans);
    } else if (first.kind.is(Tag::Raw)) {
        middle.insert(middle.begin(), first);
    } else {
        head.insert_spans(head.text.size(), first.text, first.spans);
    }

    Block const& tail = *model.blocks[t];
    if (last.kind.is(Tag::Raw) && !tail.text.empty()) {
        middle.push_back(last);
        model.insert_blocks(t, middle);
        return { t + middle.size() - 1, last.text.size() };
    }
    Block joined = last;
    joined.insert_spans(joined.text.size(), tail.text, tail.spans);
    joined.id = tail.id;
    joined.revision = next_counter();
    joined.forget_reading();
    model.blocks[t] = share(std::move(joined));
    model.insert_blocks(t, middle);
    t += middle.size();
    return { t, last.text.size() };
}

std::string image_link(std::string_view link)
{
    return "![](" + std::string(link) + ")";
}

std::string joined_image_links(std::vector<std::string> const& links)
{
    std::string text;
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += image_link(links[i]);
    }
    return text;
}

}

void Doc::paste(DocView& view, std::string_view pasted_text)
{
    view.extra_selections.clear();
    auto before = begin_edit(view);
    DocSelection const range = clamp(model, view.selection);
    model.delete_range(range.start(), range.end());
    DocPos const at = range.start();
    std::string const text = unicode::as_pasted(pasted_text);
    DocPos caret;
    std::vector<Block> blocks;
    if (!takes_plain_text(model, at.block)) {
        // Inside a line the spaces at the ends are the line's, not an indented block.
        Edges const edges = edges_of(text);
        blocks = pasted_blocks(model.blocks[at.block]->text.empty() ? text : edges.core);
        keep_edge_spaces(blocks, edges);
    }
    if (blocks.empty())
        caret = model.insert_text(at.block, at.offset, text, {});
    else if (blocks.size() == 1)
        caret = paste_one(model, at, blocks.front());
    else
        caret = paste_many(model, at, blocks);
    view.selection = DocSelection::at(clamp(model, caret));
    finish_edit(std::move(before), Coalesce::No);
}

DocTask Doc::start_insert_image() const
{
    return DocTask::done({ DocRequest::Kind::PickImages, path.string() });
}

DocTask Doc::insert_images(DocView& view, std::vector<std::string> const& links)
{
    if (links.empty())
        return {};
    if (mode.is_source()) {
        perform_source_action(view, kit::core::editor::Action::paste(joined_image_links(links)));
        return {};
    }
    view.extra_selections.clear();
    auto before = begin_edit(view);
    DocSelection const range = clamp(model, view.selection);
    model.delete_range(range.start(), range.end());
    DocPos const at = range.start();
    DocPos caret;
    if (takes_plain_text(model, at.block)) {
        caret = model.insert_text(at.block, at.offset, joined_image_links(links), {});
    } else {
        Block const& block = *model.blocks[at.block];
        std::uint64_t index = at.block;
        BlockKind kind = BlockKind::paragraph();
        std::uint8_t depth = 0;
        if (!block.text.empty()) {
            depth = block.kind.is(Tag::Paragraph) ? block.depth : 0;
            if (at.offset == block.text.size())
                index += 1;
            else if (at.offset > 0)
                index = model.split_block(at.block, at.offset).block;
        } else {
            if (!block.kind.is(Tag::Heading) && !block.kind.is(Tag::Divider))
                kind = block.kind;
            depth = block.depth;
            model.remove_block(at.block);
        }
        std::vector<SharedBlock> images;
        for (auto const& link : links)
            images.push_back(Block::new_shared_raw(kind, depth, image_link(link)));
        model.blocks.insert(model.blocks.begin() + static_cast<std::ptrdiff_t>(index), images.begin(), images.end());
        std::uint64_t const after = index + links.size();
        if (after == model.blocks.size())
            model.blocks.push_back(share(Block::plain(BlockKind::paragraph(), {})));
        caret = { after, 0 };
    }
    view.selection = DocSelection::at(clamp(model, caret));
    finish_edit(std::move(before), Coalesce::No);
    view.page_focused = true;
    return DocTask(kit::core::focus(view.page_id)).chain(scroll_to_caret(view));
}

}
