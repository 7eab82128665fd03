// libFuzzer entry for one import reader (chosen at build time): any input must
// become a map or an import error without a crash, and a map must be one the
// map file reader accepts back.

#include "import/readers.hpp"
#include "mindmap/file.hpp"
#include "mindmap/writer.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(FUZZ_OPML)
constexpr auto FORMAT = import_::ImportFormat::Opml;
#elif defined(FUZZ_FREEMIND)
constexpr auto FORMAT = import_::ImportFormat::FreeMind;
#elif defined(FUZZ_XMIND)
constexpr auto FORMAT = import_::ImportFormat::XMind;
#else
constexpr auto FORMAT = import_::ImportFormat::Markdown;
#endif

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view content(reinterpret_cast<char const*>(data), size);
    auto map = import_::read_outline(FORMAT, content, "Title");
    if (!map) {
        if (map.error().text().empty())
            __builtin_trap();
        return 0;
    }
    if (!mindmap::read_map(mindmap::serialize_map(*map)))
        __builtin_trap();
    return 0;
}
