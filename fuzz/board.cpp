// libFuzzer entry for boards: any note read as a board gives cards, columns and
// lanes without a crash.

#include "note/board/model.hpp"
#include "note/markdown.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto const model = note::markdown::parse(std::string_view(reinterpret_cast<char const*>(data), size));
    note::board::Board board;
    note::board::rebuild(board, model);
    return 0;
}
