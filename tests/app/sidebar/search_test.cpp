#include "app/sidebar/model/search.hpp"

#include "fixture.hpp"
#include "unicode/case.hpp"

#include <gtest/gtest.h>

namespace {

using namespace fixture;
using namespace app::sidebar;

TEST(SidebarSearch, SearchTextAndTagFilter)
{
    // Lower-casing must reach beyond ASCII, as the second check shows, or a query typed in
    // capitals would miss names with such letters.
    EXPECT_EQ(search_text("  Plan \t"), "plan");
    EXPECT_EQ(search_text("ÄRGER"), "ärger");
    struct Case {
        char const* text;
        std::optional<std::string> tag;
    } const cases[] = {
        { "#work", "work" },
        { "#work/x_y-2", "work/x_y-2" },
        { "#über", "über" },
        { "#", std::nullopt },
        { "#a b", std::nullopt },
        { "#a.b", std::nullopt },
        { "work", std::nullopt },
    };
    // Letters, "_", "-", "/" and digits may form a tag. A space or a dot spoils the whole text
    // instead of cutting the tag short, and "#" alone names none.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tag_filter(c.text), c.tag);
    }
}

// The matches are pointers to entries, so their names are copied out to be compared by value.
std::vector<std::string> names(std::vector<FileEntry const*> const& files)
{
    std::vector<std::string> out;
    for (auto const* file : files)
        out.push_back(file->name);
    return out;
}

TEST(SidebarSearch, FilesByTitleOrTag)
{
    auto library = app::indexes::LibraryModel::of({ notebook("/n", { file("/n/b.md", at(3min)), file("/n/A plan.md", at(1min)),
                                                               folder("/n/f", { file("/n/f/c.md", at(3min)) }) }),
        notebook("/m", { file("/m/Plan B.tovra", at(2min)) }) });
    app::indexes::TodoIndex todos;
    set_file(todos, "/n/b.md", { todo("x", 1, { "Workshop" }) });
    set_file(todos, "/n/f/c.md", { todo("y", 1) }, { "work/x" });
    // "homework" contains "work" but does not begin with it, so this note must stay out of the
    // search for that tag below.
    set_file(todos, "/n/A plan.md", { todo("z", 1, { "home" }) }, { "homework" });

    using settings::SortOrder;
    // By time the newest comes first, so Plan B at 2 minutes precedes A plan at 1; by name the
    // order turns round.
    EXPECT_EQ(names(file_matches(library, todos, "plan", std::nullopt, SortOrder::Modified)), (std::vector<std::string> { "Plan B", "A plan" }));
    EXPECT_EQ(names(file_matches(library, todos, "plan", std::nullopt, SortOrder::Name)), (std::vector<std::string> { "A plan", "Plan B" }));
    // Equal times keep tree order.
    EXPECT_EQ(names(file_matches(library, todos, "#work", "work", SortOrder::Modified)), (std::vector<std::string> { "b", "c" }));
    EXPECT_TRUE(file_matches(library, todos, "nothing", std::nullopt, SortOrder::Name).empty());
    // Plan B has no todo record: it never matches a tag.
    EXPECT_TRUE(file_matches(library, todos, "#plan", "plan", SortOrder::Name).empty());
}

// "Find…" finds a name as it looks, whichever way its accent is written.
TEST(SidebarSearch, FilesByNameAsItLooks)
{
    auto named = [](Path path) {
        auto name = path.stem().string();
        return TreeEntry { TreeEntry::File { path, name, unicode::to_lower(name), at(0min), library::DocumentKind::Note } };
    };
    auto library = app::indexes::LibraryModel::of({ notebook("/n", { named("/n/Caf\u00e9.md"), named("/n/cafe\u0301 \U0001F1EB\U0001F1F7.md"), named("/n/cafe.md") }) });
    app::indexes::TodoIndex todos;
    // The accent is typed once as a single character and once as a letter with a combining mark.
    // Either form must find both spellings, while plain "cafe" stays out because its missing
    // accent is a visible difference.
    for (char const* typed : { "caf\u00e9", "Cafe\u0301" }) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(names(file_matches(library, todos, search_text(typed), std::nullopt, settings::SortOrder::Name)),
            (std::vector<std::string> { "Caf\u00e9", "cafe\u0301 \U0001F1EB\U0001F1F7" }));
    }
}

TEST(SidebarSearch, SortsByLowerCasedName)
{
    auto library = app::indexes::LibraryModel::of({ notebook("/n", { file("/n/b.md"), file("/n/A.md"), file("/n/c.md") }) });
    app::indexes::TodoIndex todos;
    EXPECT_EQ(names(file_matches(library, todos, "", std::nullopt, settings::SortOrder::Name)),
        (std::vector<std::string> { "A", "b", "c" }));
}

TEST(SidebarSearch, TodosByTextOrTag)
{
    app::indexes::TodoIndex todos;
    set_file(todos, "/n/a.md", { todo("Call Bob", 1, { "project" }), todo("Plain", 2), todo("Fix", 3, { "improve" }),
                                            todo("Done call", 4, { "project" }, true) });
    set_file(todos, "/n/b.md", { todo("Untagged", 1) }, { "project/x" });
    auto collect = [&](std::string text, std::optional<std::string> tag) {
        std::vector<std::string> found;
        TodoMatcher matcher(todos, std::move(text), std::move(tag));
        while (auto match = matcher.next())
            found.push_back(match->todo->text);
        return found;
    };
    // "Call Bob" matches by its own tag and "Untagged" by its note's. "Fix" has "pro" only inside
    // "improve", and "Done call" is left out because it is done.
    EXPECT_EQ(collect("#pro", "pro"), (std::vector<std::string> { "Call Bob", "Untagged" }));
    EXPECT_EQ(collect("call", std::nullopt), (std::vector<std::string> { "Call Bob" }));
    todos.recently_checked[{ "/n/a.md", 4 }] = {};
    EXPECT_EQ(collect("call", std::nullopt), (std::vector<std::string> { "Call Bob", "Done call" }));

    app::indexes::TodoIndex many;
    std::vector<library::todos::Todo> list;
    for (std::size_t i = 0; i < 60; ++i)
        list.push_back(todo("item " + std::to_string(i), i));
    set_file(many, "/n/many.md", list);
    TodoMatcher matcher(many, "item", std::nullopt);
    std::size_t count = 0;
    while (matcher.next())
        ++count;
    EXPECT_EQ(count, 60u);
}

}
