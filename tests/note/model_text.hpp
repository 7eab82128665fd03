/*
 * Turns a document model into plain text that tests can compare as strings. Control runs from
 * model_text down through block_text, which joins the results of kind_text and spans_text for one
 * block. without_memos works on clones, so forget_reading is called on each copy and not on the
 * block held by the model passed in.
 */
#pragma once

#include "note/doc.hpp"

#include <string>

// A model as readable lines, one per block, so failures show what differs:
//   bullet(-) 1 "text" [4 b|1|3 link=x]
namespace test {

inline std::string kind_text(note::doc::BlockKind const& kind)
{
    using Tag = note::doc::BlockKind::Tag;
    switch (kind.tag) {
    case Tag::Bullet:
        return std::string("bullet(") + kind.marker + ")";
    case Tag::Numbered:
        return "numbered(" + std::to_string(kind.start) + kind.delimiter + ")";
    case Tag::Todo:
        return "todo(" + (kind.is_ordered() ? std::to_string(kind.start) + kind.delimiter : std::string(1, kind.marker))
            + (kind.checked ? " x)" : " _)");
    case Tag::Paragraph:
        return "paragraph";
    case Tag::Heading:
        return "heading" + std::to_string(kind.level);
    case Tag::Quote:
        return "quote";
    case Tag::Code:
        return "code";
    case Tag::Divider:
        return "divider";
    case Tag::Raw:
        return "raw";
    }
    // Reached only when the tag matches none of the cases above.
    return "?";
}

// Flags follow the length in a fixed order, so equal spans print equally; an empty list gives
// "[]".
inline std::string spans_text(std::vector<note::doc::Span> const& spans)
{
    std::string out = "[";
    for (std::size_t i = 0; i < spans.size(); ++i) {
        auto const& s = spans[i];
        if (i > 0)
            out += '|';
        out += std::to_string(s.len);
        if (s.style.bold)
            out += " b";
        if (s.style.italic)
            out += " i";
        if (s.style.strikethrough)
            out += " s";
        if (s.style.code)
            out += " c";
        if (s.style.raw)
            out += " r";
        if (s.style.escaped_hash)
            out += " h";
        if (s.style.link)
            out += " link=" + std::string(*s.style.link);
    }
    return out + "]";
}

inline std::string block_text(note::doc::Block const& block)
{
    // The text is not escaped, so a quote or line break inside it appears as is.
    std::string out = kind_text(block.kind) + " " + std::to_string(block.depth) + " \"" + block.text + "\" "
        + spans_text(block.spans);
    // Left out when empty, which keeps lines for blocks without info short.
    if (!block.info_text().empty())
        out += " info=" + std::string(block.info_text());
    return out;
}

inline std::string model_text(note::doc::DocModel const& model)
{
    std::string out;
    // Every line ends in a newline, the last included; a model without blocks gives an empty
    // string.
    for (auto const& block : model.blocks)
        out += block_text(*block) + "\n";
    return out;
}

// The model as if every block had been edited: no memo and no kept Markdown.
inline note::doc::DocModel without_memos(note::doc::DocModel const& model)
{
    std::vector<note::doc::SharedBlock> blocks;
    for (auto const& block : model.blocks) {
        auto copy = block->clone();
        copy.forget_reading();
        blocks.push_back(note::doc::share(std::move(copy)));
    }
    return note::doc::DocModel(std::move(blocks));
}

}
