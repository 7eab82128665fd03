/*
 * Checks which lines a tag query picks out of an index built in memory, with no files on disk.
 * Fixtures become summaries that go through the index's request and merge steps, and the answer to
 * a query is flattened into sorted strings, so a case is one vector comparison.
 */
#include "library/tagged_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace library;
using namespace library::search;

struct Fixture {
    std::string path;
    DocumentKind kind;
    std::vector<std::string> lines;
    // Zero-based numbers of the lines handed over as already marked; the tests set them by hand.
    std::vector<std::uint32_t> tagged;
};

FileIndex index_of(std::vector<Fixture> const& files)
{
    FileIndex index;
    std::vector<FileStamp> listed;
    IndexLoad load;
    for (auto const& f : files) {
        FileSummary s;
        s.path = f.path;
        s.title = "Title of " + f.path;
        std::string text;
        for (auto const& line : f.lines) {
            if (!s.line_starts.empty())
                text += '\n';
            // A byte offset, taken after the newline is added: intro starts at 0 and the line
            // after it at 6.
            s.line_starts.push_back(static_cast<std::uint32_t>(text.size()));
            text += line;
        }
        s.set_text(text);
        s.tagged_lines = f.tagged;
        s.kind = f.kind;
        listed.push_back({ s.path, s.kind, Time {} });
        load.requested.push_back(s.path);
        load.summaries.push_back(std::make_shared<FileSummary const>(std::move(s)));
    }
    (void)index.request_loads(listed);
    index.merge(load);
    return index;
}

// "line: text [tag] start-end" for each line of the one file expected.
std::vector<std::string> found(FileIndex const& index, std::string_view query)
{
    std::vector<std::string> out;
    for (auto const& file : tagged_lines(index, query)) {
        EXPECT_FALSE(file.lines.empty());
        EXPECT_EQ(file.title, "Title of " + file.path.string());
        for (auto const& line : file.lines)
            out.push_back(file.path.string() + ":" + std::to_string(line.line) + " " + *line.tag + " " + std::to_string(line.start) + "-" + std::to_string(line.end) + " " + line.text);
    }
    // Sorting leaves the order of files and lines in the answer untested.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(TaggedLines, FindsTheTagAndTagsNestedUnderIt)
{
    auto index = index_of({
        { "a.md", DocumentKind::Note, { "intro", "Meet #Work today", "#work/meetings notes", "#workshop", "#home and #work", "#work and #work/x" }, { 1, 2, 3, 4, 5 } },
        { "b.md", DocumentKind::Note, { "#home only", "#later" }, { 0, 1 } },
        // Lines that were not marked as tagged (todos, code, front matter) are not looked at.
        { "c.md", DocumentKind::Note, { "- [ ] #work todo", "#work" }, {} },
        { "m.tovra", DocumentKind::Map, { "#work node" }, {} },
        { "d.md", DocumentKind::Note, { "Ünïcode #Wörk/Ärger x" }, { 0 } },
    });
    struct Case {
        char const* query;
        std::vector<std::string> expected;
    } const cases[] {
        { "work",
            {
                "a.md:1 #work 5-10 Meet #Work today",
                "a.md:2 #work/meetings 0-14 #work/meetings notes",
                "a.md:4 #work 10-15 #home and #work",
                "a.md:5 #work 0-5 #work and #work/x",
            } },
        { "WORK/meetings", { "a.md:2 #work/meetings 0-14 #work/meetings notes" } },
        { "home", { "a.md:4 #home 0-5 #home and #work", "b.md:0 #home 0-5 #home only" } },
        { "wörk", { "d.md:0 #wörk/ärger 10-23 Ünïcode #Wörk/Ärger x" } },
        { "work/meetings/minutes", {} },
        { "nothing", {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(found(index, c.query), c.expected);
    }
}

TEST(TaggedLines, EmptyIndexGivesNothing)
{
    EXPECT_TRUE(tagged_lines(FileIndex {}, "work").empty());
}

}
