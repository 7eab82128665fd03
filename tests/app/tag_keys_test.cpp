// Two spellings of a tag are one tag, or two, alike on every road that tells tags
// apart: the index's tag list and counts, the Tags view, a todo's chips, the tag menu
// and the "#tag" filters.

#include "app/indexes/todo_index.hpp"
#include "app/tags/view.hpp"
#include "library/todos.hpp"
#include "note/doc/menus.hpp"
#include "tags/tags.hpp"
#include "unicode/case.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using app::Path;
using app::indexes::TodoIndex;

// The index of a notebook of notes, each of the given text.
app::indexes::TodoIndex indexed(std::vector<std::pair<std::string, std::string>> const& notes)
{
    app::indexes::TodoIndex index;
    std::vector<library::TreeEntry> entries;
    for (auto const& [name, text] : notes) {
        Path const path = "/nb/" + name + ".md";
        index.files.insert_or_assign(path, app::indexes::FileScan::of(library::todos::scan_note(path, {}, text)));
        entries.push_back(library::TreeEntry { library::TreeEntry::File { path, name, unicode::to_lower(name), {}, library::DocumentKind::Note } });
    }
    app::indexes::rebuild_index(index, { std::make_shared<library::NotebookIndex const>(library::NotebookIndex { "/nb", std::move(entries) }) });
    return index;
}

struct Road {
    char const* name;
    // Whether the road takes tags written `a` and `b` for one tag.
    std::function<bool(std::string const& a, std::string const& b)> one_tag;
};

}

TEST(TagKeys, EveryRoadTellsTagsApartAlike)
{
    Road const roads[] {
        { "the index's tags and counts",
            [](std::string const& a, std::string const& b) {
                app::indexes::TodoIndex const index = indexed({ { "A", "Notes #" + a + "\n" }, { "B", "- [ ] Call Zo\u00EB #" + b + "\n" } });
                bool const one = index.tags->size() == 1;
                EXPECT_EQ(index.tag_counts.at(tags::tag_key(a)), one ? 2u : 1u);
                return one;
            } },
        { "the Tags view",
            [](std::string const& a, std::string const& b) {
                app::indexes::TodoIndex const index = indexed({ { "B", "- [ ] Call Zo\u00EB #" + b + "\n" } });
                return app::tags::entries({}, index, a).size() == 1;
            } },
        { "a todo's chips",
            [](std::string const& a, std::string const& b) {
                auto const scan = library::todos::scan_note("/nb/A.md", {}, "- [ ] Call Zo\u00EB #" + a + " #" + b + "\n");
                EXPECT_EQ(scan.todos.size(), 1u);
                return !scan.todos.empty() && scan.todos[0].tags.size() == 1;
            } },
        { "the tag menu",
            [](std::string const& a, std::string const& b) {
                note::doc::TagMenu menu;
                menu.known = std::make_shared<std::vector<std::string> const>(std::vector<std::string> { a });
                note::doc::filter_tags(menu, b);
                // A known tag of the same key leaves no row for a new one.
                return std::none_of(menu.rows.begin(), menu.rows.end(), [](note::doc::TagRow r) { return r.kind == note::doc::TagRow::Kind::New; });
            } },
        { "the #tag filters", [](std::string const& a, std::string const& b) { return tags::tag_matches(b, a, false); } },
    };
    struct Spellings {
        char const* name;
        std::string a;
        std::string b;
        bool one;
    };
    Spellings const cases[] {
        { "an accent as one character and as a combining mark", "caf\u00E9", "cafe\u0301", true },
        { "and in another letter case", "Caf\u00E9", "CAFE\u0301", true },
        { "a mark on a nested tag", "trips/caf\u00E9", "trips/cafe\u0301", true },
        { "a letter without its accent", "cafe", "caf\u00E9", false },
        { "a letter without its accent, the other written decomposed", "cafe", "cafe\u0301", false },
    };
    for (Road const& road : roads)
        for (Spellings const& c : cases) {
            SCOPED_TRACE(::testing::Message() << road.name << ": " << c.name);
            EXPECT_EQ(road.one_tag(c.a, c.b), c.one);
        }
}
