// libFuzzer entry for the note model: a note read and written without edits is
// its bytes again, the reader of the text alone gives the model's blocks, and the
// same note with line feeds for its line endings reads as blocks of the same kinds
// and depths.

#include "note/markdown.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<char const*>(data), size);
    auto const model = note::markdown::parse(text);
    if (note::markdown::write(model) != text)
        __builtin_trap();
    auto const texts = note::markdown::parse_texts(text);
    if (texts.size() != model.blocks.size())
        __builtin_trap();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto const& block = *model.blocks[i];
        if (!(texts[i].kind == block.kind) || texts[i].depth != block.depth || texts[i].text != block.text)
            __builtin_trap();
    }
    std::string with_line_feeds;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        with_line_feeds += text[i] == '\r' ? '\n' : text[i];
    }
    auto const normal = note::markdown::parse(with_line_feeds);
    if (normal.blocks.size() != model.blocks.size())
        __builtin_trap();
    for (std::size_t i = 0; i < normal.blocks.size(); ++i)
        if (!(normal.blocks[i]->kind == model.blocks[i]->kind) || normal.blocks[i]->depth != model.blocks[i]->depth)
            __builtin_trap();
    return 0;
}
