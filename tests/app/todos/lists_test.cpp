// What the Todos and Tags panes list: the filter typed, where a note lies, the note
// groups of the open and completed lists, the count line and the note pick list, and
// the notes, parent and child tags of a tag's view.

#include "app/tags/view.hpp"
#include "app/todos/lists.hpp"
#include "todo_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using library::Path;
using app::indexes::TodoIndex;
using app::todos::TagQuery;
using app::todos::TodoFilter;
using library::todos::Todo;

using test::todo;

void add_note(app::indexes::TodoIndex& index, Path path, std::string title, std::vector<Todo> todos, std::vector<std::string> tags = {})
{
    auto open = static_cast<std::size_t>(std::count_if(todos.begin(), todos.end(), [](Todo const& t) { return !t.checked; }));
    auto scan = app::indexes::FileScan::of({});
    scan.todos = std::make_shared<std::vector<Todo> const>(std::move(todos));
    scan.tags = std::make_shared<std::vector<std::string> const>(std::move(tags));
    // A note added again replaces its entry, as a new scan of it would.
    app::indexes::NoteTodos entry { path, std::move(title), scan.todos, scan.tags, open };
    // Replacing in place keeps the note's position. The tests expect groups in the order their
    // notes were added.
    auto same = std::find_if(index.notes_with_todos.begin(), index.notes_with_todos.end(), [&](auto const& n) { return n.path == path; });
    if (same != index.notes_with_todos.end())
        *same = std::move(entry);
    else
        index.notes_with_todos.push_back(std::move(entry));
    // `path` is moved only here, as the entry took a copy and the search above still compares
    // against it.
    index.files.insert_or_assign(std::move(path), std::move(scan));
}

struct Shown {
    std::string title;
    std::vector<std::string> todos;
    std::optional<std::size_t> count;
    bool operator==(Shown const&) const = default;
};

// Runs a group walk to its end and collects what it yields. `completed` picks which of the two
// lists is walked, and an empty `scope` lets every note in.
std::vector<Shown> shown(app::indexes::TodoIndex const& index, app::todos::Notebooks const& notebooks, TodoFilter const& filter, bool completed,
    std::optional<Path> scope = {})
{
    std::vector<Shown> out;
    app::todos::GroupWalk walk { index, notebooks, filter, scope, completed };
    while (auto group = app::todos::next_group(walk)) {
        Shown s { group->file->name, {}, group->count };
        for (auto const* t : group->todos)
            s.todos.push_back(t->text);
        out.push_back(std::move(s));
    }
    return out;
}

TEST(TodosFilter, ParsesTagWordsTextWordsAndTheChip)
{
    struct Case {
        char const* typed;
        std::optional<std::string> chip;
        TodoFilter expected;
    };
    // The flag beside a tag says it is still being typed and matches as a prefix. A space after
    // the tag ends it: "#wo" gives true, "#wo " gives false. In the last case the chip comes first
    // as a finished tag, "#a" is finished by the space, "#b" is still open, and the no-break space
    // and the plain one fold into a single space in "big plan".
    std::vector<Case> const cases {
        { "", std::nullopt, { "", {} } },
        { "#work plan", std::nullopt, { "plan", { { "work", false } } } },
        { "#wo", std::nullopt, { "", { { "wo", true } } } },
        { "#wo ", std::nullopt, { "", { { "wo", false } } } },
        { "   ", std::nullopt, { "", {} } },
        { "#", std::nullopt, { "", {} } },
        { "Big\u00A0 PLAN #a #b", std::string("chip"), { "big plan", { { "chip", false }, { "a", false }, { "b", true } } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.typed);
        auto const filter = app::todos::parse_filter(c.typed, c.chip);
        EXPECT_EQ(filter.text, c.expected.text);
        EXPECT_EQ(filter.tags, c.expected.tags);
        // The query is folded from the text left after the tags are taken out, not from the whole
        // typed string.
        EXPECT_EQ(filter.query, find::fold_query(c.expected.text));
    }
}

TEST(TodosLocation, NamesTheNotebookOnlyWhenSeveralAreKnown)
{
    app::todos::Notebooks one { { "Work", "/n/work" } };
    app::todos::Notebooks two { { "Work", "/n/work" }, { "Home", "/n/home" } };
    // A note outside every notebook has no location, not even its folder.
    EXPECT_EQ(app::todos::location("/elsewhere/a.md", two), "");
    EXPECT_EQ(app::todos::location("/n/work/a.md", two), "Work");
    EXPECT_EQ(app::todos::location("/n/work/Projects/2024/a.md", two), "Work / Projects / 2024");
    EXPECT_EQ(app::todos::location("/n/work/Projects/2024/a.md", one), "Projects / 2024");
    EXPECT_EQ(app::todos::location("/n/work/a.md", one), "");
    // Both roots contain the note and the outer one is listed first, so taking the first match
    // would give "Outer / work / x".
    app::todos::Notebooks nested { { "Outer", "/n" }, { "Inner", "/n/work" } };
    EXPECT_EQ(app::todos::location("/n/work/x/a.md", nested), "Inner / x") << "the deepest notebook holds the note";
}

struct TodoListsTest : testing::Test {
    app::indexes::TodoIndex index;
    app::todos::Notebooks notebooks { { "Notes", "/n" } };

    TodoListsTest()
    {
        add_note(index, "/n/Planning.md", "Planning", { todo("Draft", 10), todo("Review", 20) });
        add_note(index, "/n/plan/Trip.md", "Trip", { todo("Book train", 10), todo("Pack", 20, { "home" }) });
        add_note(index, "/n/Other.md", "Other", { todo("Make a plan", 10, { "proj/alpha" }), todo("Sleep", 20), todo("Done", 30, {}, true) }, { "work" });
    }
};

TEST_F(TodoListsTest, TextMatchesTitleLocationOrTodoText)
{
    auto groups = shown(index, notebooks, app::todos::parse_filter("plan", {}), false);
    std::vector<Shown> expected {
        { "Planning", { "Draft", "Review" }, 2 },
        { "Trip", { "Book train", "Pack" }, 2 },
        { "Other", { "Make a plan" }, 1 },
    };
    EXPECT_EQ(groups, expected);
}

TEST_F(TodoListsTest, TagQueriesMatchDescendantsAndTheNotesOwnTags)
{
    // A finished tag matches itself and the levels below it: "proj" finds "proj/alpha", but "pro"
    // does not, as it is no whole level. Marked as still being typed, "pro" matches as a prefix.
    EXPECT_EQ(shown(index, notebooks, { "", { { "proj", false } } }, false), (std::vector<Shown> { { "Other", { "Make a plan" }, 1 } }));
    EXPECT_TRUE(shown(index, notebooks, { "", { { "pro", false } } }, false).empty());
    EXPECT_EQ(shown(index, notebooks, { "", { { "pro", true } } }, false).size(), 1u);
    // Untagged todos of a note tagged work match through the note.
    EXPECT_EQ(shown(index, notebooks, { "", { { "work", false } } }, false), (std::vector<Shown> { { "Other", { "Make a plan", "Sleep" }, 2 } }));
}

TEST_F(TodoListsTest, CountsOpenTodosAndSplitsOpenFromCompleted)
{
    auto open = shown(index, notebooks, {}, false);
    // Stops the test here if a group is missing, since index 2 is read below.
    ASSERT_EQ(open.size(), 3u);
    EXPECT_EQ(open[2], (Shown { "Other", { "Make a plan", "Sleep" }, 2 }));
    EXPECT_EQ(shown(index, notebooks, {}, true), (std::vector<Shown> { { "Other", { "Done" }, std::nullopt } }));
    // A todo checked a moment ago stays open until it settles.
    index.recently_checked[{ "/n/Other.md", 30 }] = {};
    EXPECT_EQ(shown(index, notebooks, {}, false)[2].todos.size(), 3u);
    EXPECT_TRUE(shown(index, notebooks, {}, true).empty());
    // The todo being written (never a checked one) shows in neither list.
    index.recently_checked.clear();
    index.todo_held_out = app::indexes::TodoKey { "/n/Other.md", 10 };
    EXPECT_EQ(shown(index, notebooks, {}, false)[2].todos, (std::vector<std::string> { "Sleep" }));
    // "Done" is back in the completed list because its recent check was cleared above.
    EXPECT_EQ(shown(index, notebooks, {}, true), (std::vector<Shown> { { "Other", { "Done" }, std::nullopt } }));
    index.todo_held_out.reset();
    // A scope keeps its note alone.
    EXPECT_EQ(shown(index, notebooks, {}, false, Path("/n/plan/Trip.md")).size(), 1u);
}

TEST(TodoLists, SubHeadingsShowWhenTheHeadingChangesButNeverForTheTitle)
{
    app::indexes::TodoIndex index;
    add_note(index, "/n/Plan.md", "Plan",
        { todo("a1", 1, {}, false, "A"), todo("a2", 2, {}, false, "A"), todo("b1", 3, {}, false, "B"), todo("none", 4), todo("b2", 5, {}, false, "B"),
            todo("t", 6, {}, false, "PLAN") });
    app::todos::Notebooks notebooks;
    TodoFilter filter;
    app::todos::GroupWalk walk { .index = index, .notebooks = notebooks, .filter = filter, .scope = std::nullopt, .completed = false };
    auto group = app::todos::next_group(walk);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->shows_heading, (std::vector<bool> { true, false, true, false, true, false }));
}

TEST(TodoLists, CountLineAndNotePickList)
{
    app::indexes::TodoIndex index;
    EXPECT_EQ(app::todos::open_count_text(index), "Nothing left to do");
    add_note(index, "/n/a/Ideas.md", "Ideas", { todo("x", 1) });
    EXPECT_EQ(app::todos::open_count_text(index), "1 todo");
    // The same path replaces the first entry, so the total is 3 and not 4, and with one note the
    // line names no note count.
    add_note(index, "/n/a/Ideas.md", "Ideas", { todo("x", 1), todo("y", 2), todo("z", 3) });
    EXPECT_EQ(app::todos::open_count_text(index), "3 todos");
    add_note(index, "/n/b/Ideas.md", "Ideas", { todo("w", 1, {}, true), todo("v", 2) });
    EXPECT_EQ(app::todos::open_count_text(index), "4 todos in 2 notes");
    index.todo_held_out = app::indexes::TodoKey { "/n/b/Ideas.md", 2 };
    EXPECT_EQ(app::todos::open_count_text(index), "3 todos in 2 notes") << "the edited todo does not count";
    add_note(index, "/n/Unique.md", "Unique", { todo("u", 1) });
    auto choices = app::todos::note_choices(index, { { "Notes", "/n" } });
    std::vector<std::string> labels;
    for (auto const& c : choices)
        labels.push_back(c.label);
    // Only titles that occur twice get their folder added; "Unique" stays bare.
    EXPECT_EQ(labels, (std::vector<std::string> { "All Notes", "Ideas – a", "Ideas – b", "Unique" }));
    EXPECT_EQ(app::todos::scope_of(index, Path("/n/Unique.md")), Path("/n/Unique.md"));
    EXPECT_EQ(app::todos::scope_of(index, Path("/n/Gone.md")), std::nullopt);
    // Its checklist removed, the note is still scanned but no longer narrows the lists.
    index.files.insert_or_assign(Path("/n/Emptied.md"), app::indexes::FileScan::of({}));
    EXPECT_EQ(app::todos::scope_of(index, Path("/n/Emptied.md")), std::nullopt);
}

TEST(TodoLists, TheHintWithoutTodosAndNoMatchOnlyWhenSomethingNarrows)
{
    app::indexes::TodoIndex index;
    using app::todos::open_list_notice;
    EXPECT_EQ(open_list_notice(index, {}, false, false, ""), "Add a checklist to any note with “- [ ]”, and its todos gather here.");
    EXPECT_EQ(open_list_notice(index, {}, false, false, "Ctrl+Shift+9"), "Add a checklist to any note with “- [ ]” or Ctrl+Shift+9, and its todos gather here.");
    add_note(index, "/n/a.md", "a", { todo("x", 1, {}, true) });
    EXPECT_EQ(open_list_notice(index, {}, false, false, ""), std::nullopt) << "every todo checked, nothing filters";
    // A lone "#" parses to no text and no tag, so it narrows nothing and gives no notice.
    EXPECT_EQ(open_list_notice(index, app::todos::parse_filter("  #", {}), false, false, ""), std::nullopt);
    EXPECT_EQ(open_list_notice(index, app::todos::parse_filter("plan", {}), false, false, ""), "No todos match");
    EXPECT_EQ(open_list_notice(index, {}, true, false, ""), "No todos match") << "a picked note narrows too";
    // With the last flag true the same filter gives no notice.
    EXPECT_EQ(open_list_notice(index, app::todos::parse_filter("plan", {}), false, true, ""), std::nullopt);
}

TEST(TagsView, GathersNotesByTitleWithTheirTodosUnderTheTag)
{
    app::indexes::TodoIndex index;
    add_note(index, "/n/beta.md", "beta", { todo("b", 1, { "work" }) });
    add_note(index, "/n/Alpha.md", "Alpha", { todo("a", 1, { "Work/q3" }, true), todo("not", 2, { "workshop" }) });
    add_note(index, "/n/alpha2.md", "alpha2", { todo("none", 1, { "home" }) });
    std::vector<library::search::TaggedFile> files { { "/n/alpha2.md", "alpha2", { { "line #work", nullptr, 0, 5, 10 } } } };
    auto entries = app::tags::entries(files, index, "Work");
    // Entries come by title regardless of letter case, not in the order added. "Work" also takes
    // in "work" and "Work/q3", checked or not, but not "workshop".
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].title, "Alpha");
    ASSERT_EQ(entries[0].todos.size(), 1u);
    EXPECT_EQ(entries[0].todos[0]->text, "a");
    EXPECT_EQ(entries[1].title, "alpha2");
    EXPECT_TRUE(entries[1].todos.empty());
    ASSERT_TRUE(entries[1].lines);
    EXPECT_EQ(entries[1].lines->size(), 1u);
    EXPECT_EQ(entries[2].title, "beta");
    EXPECT_EQ(entries[2].lines, nullptr);
}

TEST(TagsView, ParentChildrenAndSubtitle)
{
    EXPECT_EQ(app::tags::parent_tag("x/y/z"), "x/y");
    EXPECT_EQ(app::tags::parent_tag("x"), std::nullopt);
    // Deeper tags are cut to one level below the parent and listed once: "a/b/c" becomes "a/b",
    // and "A/B" is the same tag in another case. "ab" shares only letters with "a", and "b/a" lies
    // under another parent.
    EXPECT_EQ(app::tags::child_tags("a", { "a/b", "a/b/c", "A/B", "a/d", "ab", "b/a" }), (std::vector<std::string> { "a/b", "a/d" }));
    EXPECT_EQ(app::tags::child_tags("proj", { "proj/a", "proj/a/b", "proj/b" }), (std::vector<std::string> { "proj/a", "proj/b" }));
    // The Kelvin sign lower-cases to a shorter "k": children are cut by level, not by byte.
    EXPECT_EQ(app::tags::child_tags("\u212A", { "k/x/y" }), (std::vector<std::string> { "k/x" }));
    EXPECT_EQ(app::tags::subtitle("x", 0), "Nothing is tagged #x yet");
    EXPECT_EQ(app::tags::subtitle("x", 1), "1 note");
    EXPECT_EQ(app::tags::subtitle("x", 3), "3 notes");
}

}
