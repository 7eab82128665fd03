/*
 * Describes languages for syntax highlighting and finds the description that fits a code block's
 * info string. The word lists, comment markers and string forms come first and are combined into
 * the rows of TABLE; some lists serve more than one row. language_for cuts the first word out of
 * the info string and compares it with the aliases row by row, while languages hands out the whole
 * table. All of this is constant data with static storage, so returned pointers and spans stay
 * valid for the whole run, belong to no caller and can be read from several threads.
 */
#include "note/highlight.hpp"

#include "base/ascii.hpp"
#include "unicode/chars.hpp"

namespace note::highlight {

namespace {

// Aliases and word lists, each list sorted in byte order.
constexpr std::string_view RUST_ALIASES[] { "rs", "rust" };
// The words true and false are left to the constants list, so a word has one place in the Rust
// lists. Contextual words such as async and dyn are listed like the reserved ones.
constexpr std::string_view RUST_KEYWORDS[] { "as", "async", "await", "break", "const", "continue", "crate", "dyn", "else", "enum", "extern", "fn", "for", "if", "impl", "in", "let", "loop", "match", "mod", "move", "mut", "pub", "ref", "return", "self", "static", "struct", "super", "trait", "type", "unsafe", "use", "where", "while", "yield" };
// Byte order compares digits one by one, not as numbers: "i128" stands before "i16" because 2 is
// less than 6, and "i8" comes after "i64". "isize" follows them because letters sort after digits.
constexpr std::string_view RUST_TYPES[] { "bool", "char", "f32", "f64", "i128", "i16", "i32", "i64", "i8", "isize", "str", "u128", "u16", "u32", "u64", "u8", "usize" };
constexpr std::string_view RUST_CONSTANTS[] { "false", "true" };
// The order within an alias list has no effect on the lookup, which tries the entries one after
// another. A word added to two languages would go to the row that stands first in TABLE.
constexpr std::string_view PYTHON_ALIASES[] { "py", "python", "python3", "py3", "pyw", "pyi", "gyp" };
// Holds self and cls too, which Python treats as ordinary names by convention, and the words match
// and case, which are keywords only in certain places.
constexpr std::string_view PYTHON_KEYWORDS[] { "and", "as", "assert", "async", "await", "break", "case", "class", "cls", "continue", "def", "del", "elif", "else", "except", "finally", "for", "from", "global", "if", "import", "in", "is", "lambda", "match", "nonlocal", "not", "or", "pass", "raise", "return", "self", "try", "while", "with", "yield" };
constexpr std::string_view PYTHON_TYPES[] { "bool", "bytes", "dict", "float", "int", "list", "object", "set", "str", "tuple" };
// Python writes these with a capital, and its row does not ask for case to be ignored, so the
// spelling here is the one that counts.
constexpr std::string_view PYTHON_CONSTANTS[] { "False", "None", "True" };
// JavaScript, TypeScript and their JSX forms share one row, so TypeScript words such as keyof and
// satisfies are keywords in plain JavaScript blocks as well.
constexpr std::string_view JAVASCRIPT_ALIASES[] { "js", "jsx", "mjs", "cjs", "node", "javascript", "ts", "tsx", "mts", "cts", "typescript" };
constexpr std::string_view JAVASCRIPT_KEYWORDS[] { "abstract", "as", "async", "await", "break", "case", "catch", "class", "const", "continue", "debugger", "declare", "default", "delete", "do", "else", "enum", "export", "extends", "finally", "for", "from", "function", "get", "if", "implements", "import", "in", "instanceof", "interface", "keyof", "let", "namespace", "new", "of", "private", "protected", "public", "readonly", "return", "satisfies", "set", "static", "super", "switch", "this", "throw", "try", "type", "typeof", "var", "void", "while", "with", "yield" };
constexpr std::string_view JAVASCRIPT_TYPES[] { "any", "bigint", "boolean", "never", "number", "object", "string", "symbol", "unknown" };
constexpr std::string_view JAVASCRIPT_CONSTANTS[] { "Infinity", "NaN", "false", "null", "true", "undefined" };
// The variants that allow comments share the row with plain JSON, which is why that row has
// comment markers although strict JSON has no comments.
constexpr std::string_view JSON_ALIASES[] { "json", "jsonc", "json5", "jsonl", "geojson" };
constexpr std::string_view JSON_CONSTANTS[] { "false", "null", "true" };
constexpr std::string_view CONFIG_ALIASES[] { "toml", "ini", "cfg", "conf", "gitconfig", "editorconfig" };
// inf and nan are the special float values of TOML; the other formats in this group get them as
// well.
constexpr std::string_view CONFIG_CONSTANTS[] { "false", "inf", "nan", "true" };
constexpr std::string_view YAML_ALIASES[] { "yml", "yaml" };
// Capitalised and lower-case spellings are separate entries because the YAML row does not ignore
// case. Capitals sort first in byte order. The words yes, no, on and off are the older YAML
// booleans.
constexpr std::string_view YAML_CONSTANTS[] { "False", "Null", "True", "false", "no", "null", "off", "on", "true", "yes" };
// Component formats such as vue and svelte are treated as markup, so they use the mode and the
// comment form of HTML.
constexpr std::string_view MARKUP_ALIASES[] { "html", "htm", "xhtml", "xml", "svg", "plist", "xsl", "xslt", "rss", "atom", "markup", "vue", "svelte" };
// Kept apart from the SCSS aliases because plain CSS has no "//" comments; that is the difference
// between the two rows apart from names and aliases.
constexpr std::string_view CSS_ALIASES[] { "css" };
constexpr std::string_view SCSS_ALIASES[] { "scss", "sass", "less" };
// Covers session transcripts and environment files as well as scripts, all under the same shell
// rules.
constexpr std::string_view SHELL_ALIASES[] { "sh", "bash", "zsh", "shell", "fish", "ksh", "console", "shellsession", "terminal", "dash", "zshrc", "bashrc", "env", "dotenv" };
constexpr std::string_view SHELL_KEYWORDS[] { "case", "declare", "do", "done", "elif", "else", "esac", "export", "fi", "for", "function", "if", "in", "local", "readonly", "return", "select", "then", "time", "until", "while" };
constexpr std::string_view SHELL_CONSTANTS[] { "false", "true" };
// A bare "h" means C; the header names that belong to C++, such as "hpp", are in the C++ list.
constexpr std::string_view C_ALIASES[] { "c", "h" };
constexpr std::string_view C_KEYWORDS[] { "auto", "break", "case", "const", "continue", "default", "do", "else", "enum", "extern", "for", "goto", "if", "inline", "register", "restrict", "return", "sizeof", "static", "struct", "switch", "typedef", "union", "volatile", "while" };
// C and C++ share their built-in types.
constexpr std::string_view C_TYPES[] { "bool", "char", "double", "float", "int", "int16_t", "int32_t", "int64_t", "int8_t", "long", "short", "signed", "size_t", "uint16_t", "uint32_t", "uint64_t", "uint8_t", "unsigned", "void" };
// NULL stands before the lower-case words because capital letters have smaller byte values; a new
// constant has to keep that order.
constexpr std::string_view C_CONSTANTS[] { "NULL", "false", "true" };
// Shader languages, CUDA and the Objective-C names borrow the C++ row, so their own extra keywords
// are not in its lists.
constexpr std::string_view CPP_ALIASES[] { "cpp", "c++", "cc", "cxx", "hpp", "hh", "hxx", "h++", "objc", "objective-c", "objcpp", "cuda", "cu", "glsl", "hlsl", "metal" };
// An underscore sorts before the lower-case letters, so "co_await" stands before "concept" and
// "const_cast" before "consteval". Keep to this when adding words.
constexpr std::string_view CPP_KEYWORDS[] { "auto", "break", "case", "catch", "class", "co_await", "co_return", "co_yield", "concept", "const", "const_cast", "consteval", "constexpr", "continue", "decltype", "default", "delete", "do", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "final", "for", "friend", "goto", "if", "inline", "mutable", "namespace", "new", "noexcept", "operator", "override", "private", "protected", "public", "register", "reinterpret_cast", "requires", "return", "sizeof", "static", "static_assert", "static_cast", "struct", "switch", "template", "this", "throw", "try", "typedef", "typeid", "typename", "union", "using", "virtual", "volatile", "while" };
constexpr std::string_view CPP_CONSTANTS[] { "NULL", "false", "nullptr", "true" };
constexpr std::string_view GO_ALIASES[] { "go", "golang" };
constexpr std::string_view GO_KEYWORDS[] { "break", "case", "chan", "const", "continue", "default", "defer", "else", "fallthrough", "for", "func", "go", "goto", "if", "import", "interface", "map", "package", "range", "return", "select", "struct", "switch", "type", "var" };
// Go's predeclared types are listed in full here because its row does not set capitalised_types,
// unlike Rust or Java; a capital in Go marks an exported name of any kind.
constexpr std::string_view GO_TYPES[] { "any", "bool", "byte", "complex128", "complex64", "error", "float32", "float64", "int", "int16", "int32", "int64", "int8", "rune", "string", "uint", "uint16", "uint32", "uint64", "uint8", "uintptr" };
constexpr std::string_view GO_CONSTANTS[] { "false", "iota", "nil", "true" };
constexpr std::string_view SWIFT_ALIASES[] { "swift" };
// Swift has no list of types: its built-in ones, such as Int and String, begin with a capital, and
// the row sets capitalised_types instead.
constexpr std::string_view SWIFT_KEYWORDS[] { "actor", "any", "as", "associatedtype", "async", "await", "break", "case", "catch", "class", "continue", "default", "defer", "deinit", "do", "else", "enum", "extension", "fallthrough", "fileprivate", "for", "func", "guard", "if", "import", "in", "init", "inout", "internal", "is", "let", "mutating", "nonisolated", "open", "operator", "private", "protocol", "public", "repeat", "rethrows", "return", "self", "some", "static", "struct", "subscript", "super", "switch", "throw", "throws", "try", "typealias", "var", "where", "while" };
constexpr std::string_view SWIFT_CONSTANTS[] { "false", "nil", "true" };
// C#, Scala, Dart and Groovy fall back on the Java lists, so words that only those languages have
// are not in the keyword list.
constexpr std::string_view JAVA_ALIASES[] { "java", "groovy", "gradle", "scala", "dart", "csharp", "cs", "c#" };
constexpr std::string_view JAVA_KEYWORDS[] { "abstract", "assert", "break", "case", "catch", "class", "continue", "default", "do", "else", "enum", "extends", "final", "finally", "for", "if", "implements", "import", "instanceof", "interface", "native", "new", "package", "permits", "private", "protected", "public", "record", "return", "sealed", "static", "super", "switch", "synchronized", "this", "throw", "throws", "transient", "try", "var", "volatile", "while", "yield" };
constexpr std::string_view JAVA_TYPES[] { "boolean", "byte", "char", "double", "float", "int", "long", "short", "void" };
constexpr std::string_view JAVA_CONSTANTS[] { "false", "null", "true" };
constexpr std::string_view KOTLIN_ALIASES[] { "kotlin", "kt", "kts" };
// object is a keyword in Kotlin, where it declares a singleton, while the Python and JavaScript
// lists have it among the types. As with Swift, the row has no type list and sets
// capitalised_types.
constexpr std::string_view KOTLIN_KEYWORDS[] { "abstract", "actual", "annotation", "as", "break", "by", "catch", "class", "companion", "const", "constructor", "continue", "data", "do", "else", "enum", "expect", "external", "final", "finally", "for", "fun", "get", "if", "import", "in", "infix", "init", "inline", "inner", "interface", "internal", "is", "lateinit", "noinline", "object", "open", "operator", "out", "override", "package", "private", "protected", "public", "reified", "return", "sealed", "set", "super", "suspend", "tailrec", "this", "throw", "try", "typealias", "val", "var", "vararg", "when", "where", "while" };
constexpr std::string_view KOTLIN_CONSTANTS[] { "false", "null", "true" };
constexpr std::string_view SQL_ALIASES[] { "sql", "mysql", "postgres", "postgresql", "psql", "pgsql", "sqlite", "plsql", "tsql" };
// Written in lower case throughout, while the row sets case_insensitive, so SELECT and select are
// meant to be the same word. New SQL words should be added in lower case too.
constexpr std::string_view SQL_KEYWORDS[] { "add", "all", "alter", "and", "as", "asc", "begin", "between", "by", "case", "check", "column", "commit", "constraint", "create", "cross", "default", "delete", "desc", "distinct", "drop", "else", "end", "exists", "foreign", "from", "full", "group", "having", "if", "in", "index", "inner", "insert", "intersect", "into", "is", "join", "key", "left", "like", "limit", "not", "offset", "on", "or", "order", "outer", "primary", "references", "returning", "right", "rollback", "select", "set", "table", "then", "transaction", "union", "unique", "update", "using", "values", "view", "when", "where", "with" };
constexpr std::string_view SQL_TYPES[] { "bigint", "bool", "boolean", "char", "date", "decimal", "double", "float", "int", "integer", "json", "numeric", "real", "serial", "smallint", "text", "time", "timestamp", "uuid", "varchar" };
constexpr std::string_view SQL_CONSTANTS[] { "false", "null", "true" };
constexpr std::string_view NIX_ALIASES[] { "nix" };
constexpr std::string_view NIX_KEYWORDS[] { "assert", "else", "if", "import", "in", "inherit", "let", "or", "rec", "then", "with" };
constexpr std::string_view NIX_CONSTANTS[] { "false", "null", "true" };
constexpr std::string_view MARKDOWN_ALIASES[] { "markdown", "md", "mdx", "mkd" };

// The comment markers are arrays even with a single entry, so that a row can take more than one
// marker for line comments.
constexpr std::string_view SLASHES[] { "//" };
constexpr std::string_view HASH[] { "#" };
constexpr std::string_view DASHES[] { "--" };

// In these names M goes with true as the second value and E with true as the third: DQ_M is true,
// false and DQ_E is false, true. A name with neither letter, such as SQ, has both false.
constexpr StringForm DQ_ME { "\"", true, true };
constexpr StringForm DQ_E { "\"", false, true };
constexpr StringForm DQ_M { "\"", true, false };
constexpr StringForm SQ_ME { "'", true, true };
constexpr StringForm SQ_E { "'", false, true };
constexpr StringForm SQ_M { "'", true, false };
constexpr StringForm SQ { "'", false, false };
constexpr StringForm TDQ_ME { "\"\"\"", true, true };
constexpr StringForm TSQ_ME { "'''", true, true };
constexpr StringForm TSQ_M { "'''", true, false };
constexpr StringForm BT_ME { "`", true, true };
constexpr StringForm BT_M { "`", true, false };
constexpr StringForm TWO_SQ_M { "''", true, false };

constexpr StringForm RUST_STRINGS[] { DQ_ME, SQ_E };
// The triple quotes come before the single ones, which are their own first character. Tried in the
// other order, the opening """ would already match as a plain quote, and the text would look like
// an empty string followed by a new one. Keep longer delimiters first in these lists.
constexpr StringForm PYTHON_STRINGS[] { TDQ_ME, TSQ_ME, DQ_E, SQ_E };
constexpr StringForm JAVASCRIPT_STRINGS[] { DQ_E, SQ_E, BT_ME };
constexpr StringForm JSON_STRINGS[] { DQ_E };
// Mirrors TOML: the single-quoted forms are literal strings in which a backslash is an ordinary
// character, so they use the forms without E, while the double-quoted ones use the forms with it.
constexpr StringForm CONFIG_STRINGS[] { TDQ_ME, TSQ_M, DQ_E, SQ };
constexpr StringForm YAML_STRINGS[] { DQ_E, SQ };
constexpr StringForm MARKUP_STRINGS[] { DQ_ME, SQ_M };
constexpr StringForm STYLE_STRINGS[] { DQ_E, SQ_E };
constexpr StringForm SHELL_STRINGS[] { DQ_ME, SQ_M };
// Used by both the C and the C++ row, so a change here affects both; the single-quote form is
// there for character literals.
constexpr StringForm C_STRINGS[] { DQ_E, SQ_E };
constexpr StringForm GO_STRINGS[] { DQ_E, SQ_E, BT_M };
constexpr StringForm SWIFT_STRINGS[] { TDQ_ME, DQ_E };
// Shared by the Java and Kotlin rows, which both have triple-quoted text.
constexpr StringForm JAVA_STRINGS[] { TDQ_ME, DQ_E, SQ_E };
constexpr StringForm SQL_STRINGS[] { SQ, DQ_E, BT_M };
// Has no form for a lone single quote, because in Nix only the doubled one opens a string and a
// single one may be part of a name, as in x'.
constexpr StringForm NIX_STRINGS[] { TWO_SQ_M, DQ_ME };

// One row a language; a row names only what differs from a plain language.
constexpr Language TABLE[] {
    { .name = "Rust", .aliases = RUST_ALIASES, .line_comments = SLASHES, .block_open = "/*", .block_close = "*/", .strings = RUST_STRINGS, .string_prefixes = "b",
        .keywords = RUST_KEYWORDS, .types = RUST_TYPES, .constants = RUST_CONSTANTS, .nested_comments = true, .capitalised_types = true,
        .rust_rules = true },
    { .name = "Python", .aliases = PYTHON_ALIASES, .line_comments = HASH, .strings = PYTHON_STRINGS, .string_prefixes = "bBfFrRuU",
        .keywords = PYTHON_KEYWORDS, .types = PYTHON_TYPES, .constants = PYTHON_CONSTANTS, .capitalised_types = true, .decorators = true },
    { .name = "JavaScript and TypeScript", .aliases = JAVASCRIPT_ALIASES, .line_comments = SLASHES, .block_open = "/*", .block_close = "*/", .strings = JAVASCRIPT_STRINGS,
        .keywords = JAVASCRIPT_KEYWORDS, .types = JAVASCRIPT_TYPES, .constants = JAVASCRIPT_CONSTANTS, .capitalised_types = true,
        .decorators = true },
    { .name = "JSON", .aliases = JSON_ALIASES, .line_comments = SLASHES, .block_open = "/*", .block_close = "*/", .strings = JSON_STRINGS, .constants = JSON_CONSTANTS,
        .key_style = KeyStyle::Colon },
    { .name = "Configuration", .aliases = CONFIG_ALIASES, .line_comments = HASH, .strings = CONFIG_STRINGS, .constants = CONFIG_CONSTANTS,
        .key_style = KeyStyle::Equals, .dash_words = true, .section_headers = true },
    { .name = "YAML", .aliases = YAML_ALIASES, .line_comments = HASH, .strings = YAML_STRINGS, .constants = YAML_CONSTANTS,
        .key_style = KeyStyle::Colon, .dash_words = true },
    { .name = "Markup", .aliases = MARKUP_ALIASES, .mode = Mode::Markup, .block_open = "<!--", .block_close = "-->", .strings = MARKUP_STRINGS },
    { .name = "CSS", .aliases = CSS_ALIASES, .mode = Mode::Stylesheet, .block_open = "/*", .block_close = "*/", .strings = STYLE_STRINGS, .key_style = KeyStyle::Colon,
        .dash_words = true },
    { .name = "SCSS", .aliases = SCSS_ALIASES, .mode = Mode::Stylesheet, .line_comments = SLASHES, .block_open = "/*", .block_close = "*/", .strings = STYLE_STRINGS,
        .key_style = KeyStyle::Colon, .dash_words = true },
    { .name = "Shell", .aliases = SHELL_ALIASES, .line_comments = HASH, .strings = SHELL_STRINGS, .keywords = SHELL_KEYWORDS,
        .constants = SHELL_CONSTANTS, .shell_variables = true, .dash_words = true },
    { .name = "C", .aliases = C_ALIASES, .line_comments = SLASHES, .block_open = "/*", .block_close = "*/", .strings = C_STRINGS, .keywords = C_KEYWORDS, .types = C_TYPES,
        .constants = C_CONSTANTS, .capitalised_types = true, .preprocessor = true },
    { .name = "C++ family", .aliases = CPP_ALIASES, .line_comments = SLASHES, .block_open = "/*", .block_close = "*/", .strings = C_STRINGS, .keywords = CPP_KEYWORDS,
        .types = C_TYPES, .constants = CPP_CONSTANTS, .capitalised_types = true, .preprocessor = true },
    { .name = "Go", .aliases = GO_ALIASES, .line_comments = SLASHES, .block_open = "/*", .block_close = "*/", .strings = GO_STRINGS, .keywords = GO_KEYWORDS, .types = GO_TYPES,
        .constants = GO_CONSTANTS },
    { .name = "Swift", .aliases = SWIFT_ALIASES, .line_comments = SLASHES, .block_open = "/*", .block_close = "*/", .strings = SWIFT_STRINGS, .keywords = SWIFT_KEYWORDS,
        .constants = SWIFT_CONSTANTS, .nested_comments = true, .capitalised_types = true, .decorators = true },
    { .name = "Java family", .aliases = JAVA_ALIASES, .line_comments = SLASHES, .block_open = "/*", .block_close = "*/", .strings = JAVA_STRINGS, .keywords = JAVA_KEYWORDS,
        .types = JAVA_TYPES, .constants = JAVA_CONSTANTS, .capitalised_types = true, .decorators = true },
    { .name = "Kotlin", .aliases = KOTLIN_ALIASES, .line_comments = SLASHES, .block_open = "/*", .block_close = "*/", .strings = JAVA_STRINGS, .keywords = KOTLIN_KEYWORDS,
        .constants = KOTLIN_CONSTANTS, .nested_comments = true, .capitalised_types = true, .decorators = true },
    { .name = "SQL", .aliases = SQL_ALIASES, .line_comments = DASHES, .block_open = "/*", .block_close = "*/", .strings = SQL_STRINGS, .keywords = SQL_KEYWORDS,
        .types = SQL_TYPES, .constants = SQL_CONSTANTS, .case_insensitive = true },
    { .name = "Nix", .aliases = NIX_ALIASES, .line_comments = HASH, .block_open = "/*", .block_close = "*/", .strings = NIX_STRINGS, .keywords = NIX_KEYWORDS,
        .constants = NIX_CONSTANTS, .key_style = KeyStyle::Equals, .dash_words = true },
    { .name = "Markdown", .aliases = MARKDOWN_ALIASES, .mode = Mode::Markdown },
};

// Takes a decoded character, not a byte, so that white space outside ASCII also ends the word.
// Signs such as "+" and "#" are not separators, which keeps "c++" and "c#" whole.
bool splits_info(char32_t c)
{
    return c == ',' || c == '{' || c == '}' || unicode::chars::is_white_space(c);
}

}

Language const* language_for(std::string_view info)
{
    std::size_t at = 0;
    std::string_view word;
    // Repeats until a word is found, since leading separators give empty ones. For "{.python}" the
    // first pass stops at the brace at once and steps over it, and the second reads ".python". For
    // "rust,ignore" the first pass already yields "rust", and the rest is not read.
    while (at < info.size() && word.empty()) {
        std::size_t start = at;
        while (at < info.size()) {
            auto c = unicode::chars::decode(info, at);
            if (splits_info(c.ch))
                break;
            at += c.len;
        }
        word = info.substr(start, at - start);
        // Steps over the separator by its full encoded length; without this the next pass would
        // stop at the same character again and the loop would never end.
        if (at < info.size())
            at += unicode::chars::decode(info, at).len;
    }
    // Drops the dot of the class form, as in "{.python}", and of a file extension such as ".rs".
    // Only one dot is removed.
    if (word.starts_with('.'))
        word.remove_prefix(1);
    // Reached with an empty word when the info string is empty, holds only separators or is a
    // single dot; the code then has no known language.
    if (word.empty())
        return nullptr;
    for (auto const& language : TABLE)
        for (auto alias : language.aliases)
            if (base::equal_ignoring_ascii_case(alias, word))
                return &language;
    // An unknown word gives null, so callers must check the result before they use it. Matching is
    // on the whole word: "rusty" does not find Rust.
    return nullptr;
}

std::span<Language const> languages()
{
    // The span covers the rows in table order, the same order in which language_for tries them.
    return TABLE;
}

}
