#include "app/document/start_argument.hpp"

#include <gtest/gtest.h>

namespace {

TEST(StartArgument, PathOfTheArgument)
{
    struct Case {
        std::string argument;
        std::string path;
    };
    for (auto const& c : std::vector<Case> {
             { "/notes/a b.md", "/notes/a b.md" },
             { "file:///notes/a%20b.md", "/notes/a b.md" },
             { "file://localhost/notes/a%20b.md", "/notes/a b.md" },
             // No "/" after the scheme (and its host): the argument as it is.
             { "file://x.md", "file://x.md" },
             { "file://", "file://" },
             { "file://localhost", "file://localhost" },
             // Escapes that are no hex pair stay; a sign before one digit is read as a number is.
             { "file:///a%zz.md", "/a%zz.md" },
             { "file:///a%2", "/a%2" },
             { "file:///a%+41.md", std::string("/a\x04") + "1.md" },
             { "file:///%C3%A9t%C3%A9.md", "/\xC3\xA9t\xC3\xA9.md" },
             // A name on disk may be bytes that are not UTF-8; a decoded NUL would name
             // another file.
             { "file:///a%FF.md", "/a\xFF.md" },
             { "file:///Nu%E9%20b.md", "/Nu\xE9 b.md" },
             { "file:///a%00b.md", "file:///a%00b.md" },
             { "FILE:///a.md", "FILE:///a.md" },
         })
        EXPECT_EQ(app::document::start_argument_path(c.argument), c.path) << c.argument;
}

TEST(StartArgument, RelativePathsAreReadFromTheFolderTheStartWasMadeIn)
{
    struct Case {
        std::string argument;
        std::string handed_over;
    };
    for (auto const& c : std::vector<Case> {
             { "M\u00fcller \u00c4rger.md", "/home/me/notes/M\u00fcller \u00c4rger.md" },
             { "./Projects/Plan.tovra", "/home/me/notes/Projects/Plan.tovra" },
             { "../NB/Projects/../Alpha.md", "/home/me/NB/Alpha.md" },
             { "/elsewhere/a.md", "/elsewhere/a.md" },
             { "/elsewhere//x/../a.md", "/elsewhere/a.md" },
             // Blanks around the argument are trimmed before it is joined to the folder.
             { " /home/u/x.md ", "/home/u/x.md" },
             { "\tx.md\n", "/home/me/notes/x.md" },
             { "file:///elsewhere/a%20b.md", "file:///elsewhere/a%20b.md" },
             // A name's bytes go as they are, whatever their encoding.
             { "Nu\xe9.md", "/home/me/notes/Nu\xe9.md" },
             { "a\nb\tc.md", "/home/me/notes/a\nb\tc.md" },
             // An empty or blank text asks the running instance to come forward.
             { "", "" },
             { "   ", "" },
         })
        EXPECT_EQ(app::document::absolute_start_argument(c.argument, "/home/me/notes"), c.handed_over) << c.argument;
    // Without a working folder the argument goes as it is.
    EXPECT_EQ(app::document::absolute_start_argument("a.md", ""), "a.md");
}

}
