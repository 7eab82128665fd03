// The answers of the "Save Note" dialog: the extension it puts on, and the question
// asked when that names another file that exists.

#include "dialog.hpp"

#include <gtest/gtest.h>

namespace {

TEST(SaveNoteDialog, AnswersEndInMd)
{
    struct Case {
        char const* chosen;
        char const* answer;
    };
    for (auto const& c : std::vector<Case> { { "/n/Ideas.txt", "/n/Ideas.md" }, { "/n/Ideas", "/n/Ideas.md" }, { "/n/Ideas.md", "/n/Ideas.md" },
             { "/n/Trip.draft.txt", "/n/Trip.draft.md" }, { "/n/.hidden", "/n/.hidden.md" } })
        EXPECT_EQ(dialog::with_md_extension(c.chosen), std::filesystem::path(c.answer)) << c.chosen;
}

TEST(SaveNoteDialog, AsksBeforeReplacingAnotherFile)
{
    EXPECT_EQ(dialog::replace_question("/n/Ideas.md"), "\u201cIdeas.md\u201d already exists. Do you want to replace it?");
}

}
