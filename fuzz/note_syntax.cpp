// libFuzzer entry for the code tokenizer: the first byte picks the language,
// the rest is the code. The runs must lie inside the text, in order, apart, and
// on character boundaries of valid UTF-8.

#include "note/syntax.hpp"

#include "unicode/utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static constexpr std::string_view LANGUAGES[] { "rust", "python", "js", "json", "toml", "yaml", "html", "css", "scss", "sh", "c", "cpp",
        "go", "swift", "java", "kotlin", "sql", "nix", "md" };
    if (size == 0)
        return 0;
    auto const* language = note::highlight::language_for(LANGUAGES[data[0] % std::size(LANGUAGES)]);
    std::string_view code(reinterpret_cast<char const*>(data + 1), size - 1);
    auto spans = note::syntax::highlight_code(*language, code);
    bool valid = unicode::is_valid_utf8(code);
    std::uint64_t last = 0;
    for (auto const& span : spans) {
        if (span.start < last || span.end <= span.start || span.end > code.size())
            __builtin_trap();
        if (valid && (!unicode::is_char_boundary(code, span.start) || !unicode::is_char_boundary(code, span.end)))
            __builtin_trap();
        last = span.end;
    }
    return 0;
}
