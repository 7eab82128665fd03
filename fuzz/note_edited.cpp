// libFuzzer entry for the note writer after edits: a note whose every block was
// edited is written in the normal form, which reads back as blocks of the same
// kinds (markers and numbers included) and depths, and is written the same again.

#include "note/markdown.hpp"
#include "note/model_text.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto const model = test::without_memos(note::markdown::parse(std::string_view(reinterpret_cast<char const*>(data), size)));
    std::string const written = note::markdown::write(model);
    auto const back = note::markdown::parse(written);
    if (back.blocks.size() != model.blocks.size())
        __builtin_trap();
    for (std::size_t i = 0; i < back.blocks.size(); ++i)
        if (!(back.blocks[i]->kind == model.blocks[i]->kind) || back.blocks[i]->depth != model.blocks[i]->depth)
            __builtin_trap();
    if (note::markdown::write(test::without_memos(back)) != written)
        __builtin_trap();
    return 0;
}
