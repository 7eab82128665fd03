// libFuzzer entry for the note model: a note read and written without edits is
// its bytes again, and the reader of the text alone gives the model's blocks.

#include "note/markdown.hpp"

#include <cstddef>
#include <cstdint>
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
    return 0;
}
