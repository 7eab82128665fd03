/*
 * Checks the zip reader against archives made in memory, some sound and some with false header
 * values or cut bytes. Opening finds the end record and the directory, and reading then looks up
 * one entry by name; the helper runs both steps in that order and returns the content, the absence
 * or the error as one string.
 */
#include "import/zip.hpp"

#include "import/zip_builder.hpp"

#include <gtest/gtest.h>

namespace {

using test::make_zip;
using test::ZipEntry;

// The entry's content, "none", or the error.
std::string entry(std::string const& archive, std::string_view name = "content.json")
{
    auto opened = import_::zip::open(archive);
    if (!opened)
        return "error: " + opened.error();
    auto read = import_::zip::read_entry(*opened, name);
    if (!read)
        return "error: " + read.error();
    return read->value_or("none");
}

TEST(ImportZip, ReadsStoredAndDeflatedEntries)
{
    std::string text(5000, 'x');
    auto archive = make_zip({ { "a.txt", "stored", 0 }, { "content.json", text, 8 } });
    EXPECT_EQ(entry(archive, "a.txt"), "stored");
    EXPECT_EQ(entry(archive), text);
    // Names are matched by case, and a missing entry is a normal result, not an error.
    EXPECT_EQ(entry(archive, "Content.json"), "none");
    EXPECT_EQ(entry(make_zip({})), "none");
}

TEST(ImportZip, EndRecordFoundBehindItsComment)
{
    // The end record has to be found by searching back over the comment; 65,535 bytes is the
    // longest its length field can state.
    EXPECT_EQ(entry(make_zip({ { "content.json", "[]" } }, { std::string(100, 'c') })), "[]");
    EXPECT_EQ(entry(make_zip({ { "content.json", "[]" } }, { std::string(65'535, 'c') })), "[]");
    // More than the longest comment after the end record: it is not looked for there.
    auto far = make_zip({ { "content.json", "[]" } }) + std::string(65'536, 'c');
    EXPECT_EQ(entry(far), "error: it isn’t a zip archive");
}

TEST(ImportZip, RefusesBrokenArchives)
{
    auto good = make_zip({ { "content.json", std::string(2000, 'y') } });
    // Keeps the first half and the 22 bytes of the end record, so the end is found but its
    // directory offset no longer fits the shortened archive.
    auto truncated = good.substr(0, good.size() / 2) + good.substr(good.size() - 22);
    std::string bomb_content(20'000'000, '\0');
    auto directory_too_long = good;
    // In the end record the directory size starts at byte 12, so byte 14 is its third; 0x7F there
    // adds over 8 million bytes to the size.
    directory_too_long[directory_too_long.size() - 22 + 14] = '\x7F'; // size field, third byte
    struct Case {
        char const* name;
        std::string archive;
        char const* result;
    };
    // The stated size is a limit on the output: 3000 bytes against a stated 100 count as damage.
    // 268,435,456 is exactly 256 MiB and passes the size limit, but two bytes of content cannot
    // have come from so large a size; one more byte is refused as too large.
    Case const cases[] {
        { "text file", "just some text that is not an archive", "error: it isn’t a zip archive" },
        { "empty", "", "error: it isn’t a zip archive" },
        { "end record cut short", std::string("PK\x05\x06", 4) + std::string(10, '\0'), "error: it isn’t a zip archive" },
        { "zip64 entry count", make_zip({ { "content.json", "[]" } }, { {}, 0xFFFF }), "error: its zip archive is too large" },
        { "truncated", truncated, "error: its zip archive is damaged" },
        { "directory past the end", directory_too_long, "error: its zip archive is damaged" },
        { "encrypted", make_zip({ { "content.json", "[]", 8, 1 } }), "error: it’s encrypted" },
        { "method 12", make_zip({ { "content.json", "[]", 12 } }), "error: it’s compressed in a way that isn’t supported" },
        { "stated size too small", make_zip({ { "content.json", std::string(3000, 'z'), 8, 0, 100 } }), "error: its zip archive is damaged" },
        { "stated size beyond 256 MiB", make_zip({ { "content.json", "[]", 8, 0, 268'435'457 } }), "error: it’s too large" },
        { "stated size beyond what deflate can reach", make_zip({ { "content.json", "[]", 8, 0, 268'435'456 } }),
            "error: its zip archive is damaged" },
        // 20 MB of zeros inflate from 20 KB; reading stops one byte past the stated size.
        { "zip bomb under a small stated size", make_zip({ { "content.json", bomb_content, 8, 0, 1000 } }), "error: its zip archive is damaged" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(entry(c.archive), c.result);
    }
}

TEST(ImportZip, AcceptsShorterOutputThanStated)
{
    // The content has 3 bytes where 50 are stated, and it is returned as it is.
    EXPECT_EQ(entry(make_zip({ { "content.json", "[1]", 8, 0, 50 } })), "[1]");
}

}
