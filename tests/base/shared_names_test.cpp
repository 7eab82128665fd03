/*
 * Checks which rows of a list need their folder shown to tell them apart. The result holds one
 * text per row, in the order of the rows: the row's own folder where its name occurs more than
 * once, and an empty text where it does not.
 */
#include "base/shared_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    char const* what;
    std::vector<base::NamedRow> rows;
    std::vector<std::string> folders;
};

TEST(SharedNameFolders, OnlyRowsOfARepeatedNameShowTheirFolder)
{
    // Equal names need not be neighbours: the three "Intro" rows stand at 0, 2 and 4, and "Guide"
    // and "Index" between them stay empty.
    std::vector<Case> const cases {
        { "nothing listed", {}, {} },
        { "a name of its own", { { "Plan", "en" } }, { "" } },
        { "one name at two depths", { { "SEO", "en" }, { "SEO", "he/docs" } }, { "en", "he/docs" } },
        { "three of one name among others",
            { { "Intro", "en" }, { "Guide", "en" }, { "Intro", "ja" }, { "Index", "" }, { "Intro", "zh" } },
            { "en", "", "ja", "", "zh" } },
        { "one in the notebook's top, named by the caller", { { "SEO", "Notebook" }, { "SEO", "en" } }, { "Notebook", "en" } },
        { "names that differ in case read apart", { { "SEO", "en" }, { "seo", "ja" } }, { "", "" } },
        { "one folder twice: a map and a note of one name", { { "Plan", "en" }, { "Plan", "en" } }, { "en", "en" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(base::shared_name_folders(c.rows), c.folders);
    }
}

}
