#pragma once

// The colour roles of code and the built-in table of code languages: which
// fence info words choose which language, and the comment, string, word-list
// and switch settings that drive the tokenizer (note/syntax.hpp).

#include <cstdint>
#include <span>
#include <string_view>

namespace note::highlight {

enum class TokenKind : std::uint8_t {
    Keyword = 0,
    Type = 1,
    Function = 2,
    String = 3,
    Number = 4,
    Constant = 5,
    Comment = 6,
    Property = 7,
    Punctuation = 8,
    Meta = 9,
};

// A coloured run: byte offsets into the whole coloured text.
struct CodeSpan {
    std::uint64_t start { 0 };
    std::uint64_t end { 0 };
    TokenKind kind { TokenKind::Keyword };

    bool operator==(CodeSpan const&) const = default;
};

enum class Mode : std::uint8_t { Code = 0, Stylesheet = 1, Markup = 2, Markdown = 3 };
enum class KeyStyle : std::uint8_t { None = 0, Colon = 1, Equals = 2 };

struct StringForm {
    std::string_view marker; // opens and closes
    bool multi_line { false };
    bool escapes { false }; // a backslash hides the next byte
};

struct Language {
    std::string_view name;
    std::span<std::string_view const> aliases;
    Mode mode { Mode::Code };
    std::span<std::string_view const> line_comments {};
    std::string_view block_open {}; // empty: no block comments
    std::string_view block_close {};
    std::span<StringForm const> strings {};
    std::string_view string_prefixes {};
    // Each sorted in byte order, for bisection.
    std::span<std::string_view const> keywords {};
    std::span<std::string_view const> types {};
    std::span<std::string_view const> constants {};
    KeyStyle key_style { KeyStyle::None };
    bool nested_comments { false };
    bool case_insensitive { false };
    bool capitalised_types { false };
    bool rust_rules { false };
    bool decorators { false };
    bool preprocessor { false };
    bool shell_variables { false };
    bool dash_words { false };
    bool section_headers { false };
};

// The language of a fenced block's info string: its first word (split at white
// space, ",", "{" and "}", one leading "." dropped) against every alias in any
// ASCII case. None for an unknown or empty info string.
Language const* language_for(std::string_view info);

// Every row of the table, in its order.
std::span<Language const> languages();

}
