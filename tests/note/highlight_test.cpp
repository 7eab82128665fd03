#include "note/highlight.hpp"

#include <gtest/gtest.h>

namespace {

TEST(NoteLanguageFor, FirstWordOfTheInfoStringByAlias)
{
    struct Case {
        char const* info;
        char const* language; // empty: none
    };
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

}
