// libFuzzer entry for the note writer after edits: a note whose every block was
// edited is written in the normal form, which reads back as blocks of the same
// kinds (markers and numbers included) and depths, and is written the same again.
// Typing at the end of one block's first line leaves the lines before and after that
// block as they were, and the note reads back as blocks of the same kinds and depths.

#include "note/markdown.hpp"
#include "note/model_text.hpp"
#include "note/typed_lines.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Typing in this many blocks of one input keeps a run fast.
constexpr std::size_t TYPED_BLOCKS = 8;

bool same_shapes(note::doc::DocModel const& a, note::doc::DocModel const& b)
{
    if (a.blocks.size() != b.blocks.size())
        return false;
    for (std::size_t i = 0; i < a.blocks.size(); ++i)
        if (!(a.blocks[i]->kind == b.blocks[i]->kind) || a.blocks[i]->depth != b.blocks[i]->depth)
            return false;
    return true;
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view const input(reinterpret_cast<char const*>(data), size);
    auto const read = note::markdown::parse(input);
    auto const model = test::without_memos(read);
    std::string const written = note::markdown::write(model);
    auto const back = note::markdown::parse(written);
    if (!same_shapes(back, model))
        __builtin_trap();
    if (note::markdown::write(test::without_memos(back)) != written)
        __builtin_trap();

    auto const offsets = test::read_offsets(input, read);
    std::size_t typed = 0;
    for (std::size_t i = 0; i < read.blocks.size() && typed < TYPED_BLOCKS; ++i) {
        if (!test::takes_typing(*read.blocks[i]) || offsets[i] == std::string_view::npos)
            continue;
        ++typed;
        auto const edited = test::typed_at_first_line_end(read, i, " Z");
        std::string const typed_note = note::markdown::write(edited);
        if (!test::keeps_lines_around(input, typed_note, *read.blocks[i], offsets[i]) || !same_shapes(note::markdown::parse(typed_note), edited))
            __builtin_trap();
    }
    return 0;
}
