// The reader of unsaved.json: both forms of every record, and the faults that make
// the whole file unusable.

#include "app/unsaved/model/unsaved.hpp"

#include <gtest/gtest.h>

namespace {

using app::unsaved::read_backup;

// The object form is read by member name, so order does not matter: windows stand before maps
// here, and path comes last in each record.
TEST(UnsavedRead, BothFormsOfEveryRecord)
{
    // The blanks around the braces and the line break between members are part of the test:
    // whitespace outside the strings is accepted.
    auto object = read_backup(R"( {"windows":["/w.md"],"maps":[{"known":7,"map":"{}","path":"/m.tovra"}],
        "notes":[{"text":"t","base":"b","path":"/n.md"}]} )");
    ASSERT_TRUE(object) << object.error();
    ASSERT_EQ(object.value().notes.size(), 1u);
    EXPECT_EQ(object.value().notes[0], (app::unsaved::KeptNote { "/n.md", "b", "t" }));
    ASSERT_EQ(object.value().maps.size(), 1u);
    EXPECT_EQ(object.value().maps[0], (app::unsaved::KeptMap { "/m.tovra", 7, "{}" }));
    EXPECT_EQ(object.value().windows, std::vector<std::filesystem::path> { "/w.md" });

    // The array form goes by position: notes, maps, then windows, with path, base, text in a note
    // and path, known, map in a map. One list may mix both record forms, as the two maps do. The
    // third list is left out, so windows comes back empty, and a null known reads as no value.
    auto array = read_backup(R"([[["/n.md","b","t"]],[["/m.tovra",null,"{}"],{"path":"/k.tovra","map":"{}","known":null}]])");
    ASSERT_TRUE(array) << array.error();
    EXPECT_EQ(array.value().notes.size(), 1u);
    ASSERT_EQ(array.value().maps.size(), 2u);
    EXPECT_EQ(array.value().maps[0].known, std::nullopt);
    EXPECT_EQ(array.value().maps[1].known, std::nullopt);
    EXPECT_TRUE(array.value().windows.empty());

    // This is 2^64 - 1, the largest unsigned 64-bit number. It must come back exactly, which a
    // reader going through a double or a signed integer could not do.
    auto largest = read_backup(R"({"maps":[{"path":"/m","map":"","known":18446744073709551615}]})");
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest.value().maps[0].known, 18446744073709551615u);
}

// Reading is all or nothing: the row with a good note for /ok.md and the number 5 as a window
// gives an error, not a backup holding just the note.
TEST(UnsavedRead, AnyFaultFailsTheWholeFile)
{
    // Empty text counts as a fault too, unlike an object whose lists are empty.
    for (auto const* text : {
             "",
             "5",
             R"({"notes":[],"notes":[]})",
             R"({"notes":[{"path":"/n.md","text":"t"}]})",
             R"({"notes":[{"path":"/n.md","base":"b","text":"t","base":"c"}]})",
             R"({"notes":[["/n.md","b"]]})",
             R"({"maps":[{"path":"/m","known":-1,"map":""}]})",
             R"({"maps":[{"path":"/m","known":1.5,"map":""}]})",
             R"({"maps":[{"path":"/m"}]})",
             R"({"notes":[{"path":"/ok.md","base":"a","text":"b"}],"windows":[5]})",
             R"([[],[],[],[]])",
             R"({"notes":[]} {})",
             R"({"notes":[{"path":5,"base":"","text":""}]})",
             // A misspelt list name is no empty backup.
             R"({"note":[{"path":"/n.md","base":"b","text":"t"}]})",
             // Members this version does not know would be lost when the file is written again.
             R"({"note":[{"path":"/n.md","base":"b","text":"t"}],"maps":[],"windows":[]})",
             R"({"notes":[],"other":{"notes":1}})",
             R"({"maps":[{"known":7,"map":"{}","path":"/m.tovra","x":[1]}]})",
             R"({"notes":[{"path":"/n.md","base":"b","text":"t","pinned":true}]})",
             // The exact bytes of a path must be a string that names a file.
             R"({"notes":[{"path":"/n.md","path_bytes":5,"base":"b","text":"t"}]})",
             R"({"maps":[{"path":"/m","path_bytes":"/m%00","map":""}]})",
             R"({"notes":[{"path_bytes":"/n.md","base":"b","text":"t"}]})",
             R"({"windows":[{"path_bytes":"/w.md"}]})",
             R"({"windows":[{"path":"/w","path_bytes":"/w%00"}]})",
             R"({"windows":[{"path":"/w","path_bytes":"/w%E9","shown":true}]})",
             R"({"windows":[{"path":5}]})",
         })
        EXPECT_FALSE(read_backup(text)) << text;
    // The wording is compared whole, so a new list name or another order of the names changes this
    // line.
    EXPECT_EQ(read_backup(R"({"notes":[],"later":1})").error(), "unknown field `later`, expected one of `notes`, `maps`, `windows`");
}

}
