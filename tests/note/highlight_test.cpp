/*
 * Checks how the info string of a fence leads to a language, and that the language table keeps the
 * order and uniqueness that lookups need.
 */
#include "note/highlight.hpp"

#include "unicode/chars.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

TEST(NoteLanguageFor, FirstWordOfTheInfoStringByAlias)
{
    struct Case {
        char const* info;
        char const* language; // empty: none
    };
    // The first word ends at a space or a comma, and braces and a leading dot are skipped, so
    // "{.python .numberLines}" is looked up as python. Letter case does not count.
    Case const cases[] {
        { "", "" },
        { "text", "" },
        { "python", "Python" },
        { "PY", "Python" },
        { "{.python .numberLines}", "Python" },
        { "rust,ignore", "Rust" },
        { "  c++ extra", "C++ family" },
        { "objective-c", "C++ family" },
        { "c#", "Java family" },
        { "YAML", "YAML" },
        { "md", "Markdown" },
        { ".", "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.info);
        auto const* language = note::highlight::language_for(c.info);
        EXPECT_EQ(language ? language->name : "", std::string_view(c.language));
    }
}

// The tokenizer finds words by bisection, and an info word must name one language.
TEST(NoteLanguageTable, WordListsSortedAndAliasesUnique)
{
    // One set for the whole table, so an alias is caught even when two languages share it or spell
    // it in different case.
    std::set<std::string> aliases;
    for (auto const& language : note::highlight::languages()) {
        SCOPED_TRACE(std::string(language.name));
        for (auto list : { language.keywords, language.types, language.constants })
            EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
        for (auto alias : language.aliases) {
            std::string lower(alias);
            for (char& c : lower)
                c = unicode::chars::ascii_lower(c);
            EXPECT_TRUE(aliases.insert(lower).second) << alias;
            // Compares addresses, so the lookup has to return the table's own entry.
            EXPECT_EQ(note::highlight::language_for(alias), &language) << alias;
        }
    }
    EXPECT_EQ(note::highlight::languages().size(), 19u);
}

}
