// libFuzzer entry for the note writer after edits: a note whose every block was
// edited is written in the normal form, which reads back as blocks of the same
// kinds (markers and numbers included) and depths, and is written the same again.

#include "note/markdown.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// The model as if every block had been edited: no memo and no kept Markdown.
note::doc::DocModel edited(note::doc::DocModel const& model)
{
    std::vector<note::doc::SharedBlock> blocks;
    for (auto const& block : model.blocks) {
        auto copy = block->clone();
        copy.source.reset();
        copy.source_markdown.reset();
        copy.source_entry.reset();
        blocks.push_back(note::doc::share(std::move(copy)));
    }
    return note::doc::DocModel(std::move(blocks));
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto const model = edited(note::markdown::parse(std::string_view(reinterpret_cast<char const*>(data), size)));
    std::string const written = note::markdown::write(model);
    auto const back = note::markdown::parse(written);
    if (back.blocks.size() != model.blocks.size())
        __builtin_trap();
    for (std::size_t i = 0; i < back.blocks.size(); ++i)
        if (!(back.blocks[i]->kind == model.blocks[i]->kind) || back.blocks[i]->depth != model.blocks[i]->depth)
            __builtin_trap();
    if (note::markdown::write(edited(back)) != written)
        __builtin_trap();
    return 0;
}
