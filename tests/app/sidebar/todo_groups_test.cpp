// The Todos section's groups as the todos change: when they come in and leave, which
// rows keep their motion, and what the tick takes away.

#include "app/sidebar/model/todo_groups.hpp"
#include "fixture.hpp"

#include <gtest/gtest.h>

namespace {

using namespace fixture;
using app::sidebar::TodoGroup;
using Clock = std::chrono::steady_clock;

struct Note {
    char const* path;
    std::vector<char const*> todos;
};

app::indexes::TodoIndex index_of(std::vector<Note> const& notes)
{
    app::indexes::TodoIndex index;
    index.scanned_once = true;
    for (auto const& note : notes) {
        std::vector<library::todos::Todo> todos;
        for (std::size_t i = 0; i < note.todos.size(); ++i)
            todos.push_back(todo(note.todos[i], 10 * (i + 1)));
        set_file(index, note.path, std::move(todos));
    }
    return index;
}

struct TodoMotion : testing::Test {
    std::optional<std::vector<TodoGroup>> groups;
    Clock::time_point const t0 = Clock::now();

    void refresh(std::vector<Note> const& notes, Clock::duration after)
    {
        app::sidebar::refresh_todo_groups(groups, index_of(notes), t0 + after);
    }
    // Each group as "path: row row", a leaving group or row marked "-", with its value.
    std::vector<std::string> shown() const
    {
        std::vector<std::string> out;
        for (auto const& g : *groups) {
            std::string line = (g.leaving ? "-" : "") + g.path.filename().string() + ":";
            for (auto const& r : g.rows)
                line += " " + std::string(r.leaving ? "-" : "") + r.todo.text;
            out.push_back(line);
        }
        return out;
    }
};

}

TEST_F(TodoMotion, AbsentUntilTheTodosAreKnownThenShownAtRest)
{
    app::indexes::TodoIndex unscanned = index_of({ { "/n/a.md", { "one" } } });
    unscanned.scanned_once = false;
    app::sidebar::refresh_todo_groups(groups, unscanned, t0);
    EXPECT_FALSE(groups);

    refresh({ { "/n/a.md", { "1", "2", "3", "4", "5" } }, { "/n/b.md", { "x" } } }, {});
    EXPECT_EQ(shown(), (std::vector<std::string> { "a.md: 1 2 3" })) << "the first note with listed todos";
    EXPECT_EQ((*groups)[0].more, 2u);
    EXPECT_FALSE(app::sidebar::todo_groups_animate(*groups));

    // Nothing changed: nothing starts moving.
    refresh({ { "/n/a.md", { "1", "2", "3", "4", "5" } }, { "/n/b.md", { "x" } } }, 50ms);
    EXPECT_FALSE(app::sidebar::todo_groups_animate(*groups));
}

TEST_F(TodoMotion, RowsKeepTheirMotionByTextOrPlaceAndLeaveWhereTheyStood)
{
    refresh({ { "/n/a.md", { "milk", "bread", "eggs" } } }, {});
    // "bread" edited: the row at its place hands its motion on, nothing comes or goes.
    refresh({ { "/n/a.md", { "milk", "rye bread", "eggs" } } }, 10ms);
    EXPECT_EQ(shown(), (std::vector<std::string> { "a.md: milk rye bread eggs" }));
    EXPECT_FALSE(app::sidebar::todo_groups_animate(*groups));

    // "rye bread" no longer listed, "jam" new at the end.
    refresh({ { "/n/a.md", { "milk", "eggs", "jam" } } }, 20ms);
    EXPECT_EQ(shown(), (std::vector<std::string> { "a.md: milk -rye bread eggs jam" }));
    auto const& rows = (*groups)[0].rows;
    EXPECT_EQ(rows[1].tween.to, 0.0f) << "the row that left runs out";
    EXPECT_EQ(rows[1].tween.start, t0 + 20ms);
    EXPECT_EQ(rows[2].tween.value, 1.0f) << "a todo found by its text keeps its row";
    EXPECT_EQ(rows[3].tween.value, 0.0f) << "a new todo comes in";
    EXPECT_EQ(rows[3].tween.to, 1.0f);

    // The tick moves everything on and takes away what finished leaving.
    app::sidebar::advance_todo_groups(*groups, t0 + 500ms);
    EXPECT_EQ(shown(), (std::vector<std::string> { "a.md: milk eggs jam" }));
    EXPECT_FALSE(app::sidebar::todo_groups_animate(*groups));
}

TEST_F(TodoMotion, AGroupLeavesAtItsPlaceAndComesBackAfresh)
{
    refresh({ { "/n/a.md", { "one" } }, { "/n/b.md", { "two" } } }, {});
    // The first note's last todo went: its group leaves, the next note's comes in.
    refresh({ { "/n/a.md", {} }, { "/n/b.md", { "two" } } }, 10ms);
    EXPECT_EQ(shown(), (std::vector<std::string> { "-a.md: -one", "b.md: two" }));
    EXPECT_EQ((*groups)[0].tween.to, 0.0f);
    EXPECT_EQ((*groups)[1].tween.value, 0.0f);

    // Halfway out, the note has a todo again: a new group comes in, the leaving one is
    // dropped, and the other leaves after it.
    app::sidebar::advance_todo_groups(*groups, t0 + 60ms);
    refresh({ { "/n/a.md", { "again" } }, { "/n/b.md", { "two" } } }, 70ms);
    EXPECT_EQ(shown(), (std::vector<std::string> { "a.md: again", "-b.md: -two" }));
    EXPECT_EQ((*groups)[0].tween.value, 0.0f);
    EXPECT_EQ((*groups)[0].tween.to, 1.0f);
}

// A todo clicked in the section writes its note, which the index then sorts elsewhere:
// while the click settles the note shown stays, so the next click at the same place
// reaches the same note; once settled, the index's order shows again.
TEST_F(TodoMotion, TheNoteShownStaysWhileAClickedTodoSettles)
{
    refresh({ { "/n/a.md", { "one", "two" } }, { "/n/b.md", { "other" } } }, {});
    struct Case {
        char const* moment;
        bool settling;
        std::vector<std::string> shown;
    };
    Case const cases[] = {
        { "a click a moment ago", true, { "a.md: one two" } },
        { "settled", false, { "-a.md: -one -two", "b.md: other" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.moment);
        auto index = index_of({ { "/n/b.md", { "other" } }, { "/n/a.md", { "one", "two" } } });
        if (c.settling)
            index.recently_checked[app::indexes::TodoKey { "/n/a.md", 10 }] = { t0, true };
        app::sidebar::refresh_todo_groups(groups, index, t0 + 10ms);
        EXPECT_EQ(shown(), c.shown);
    }
}

// The section shows the first notes with todos; a note of the same name as one shown,
// shown or not, gives the shown one its folder, so two journals' entries of one day
// say where they are when one takes the other's place.
TEST(TodoGroupFolders, ANameAnotherNoteWithTodosHasShowsItsFolder)
{
    auto const notebooks = std::vector { notebook("/n", { folder("/n/Journal", { file("/n/Journal/2026-12-26.md") }),
                                           folder("/n/Diary", { file("/n/Diary/2026-12-26.md") }), file("/n/Trip.md") }) };
    struct Case {
        char const* name;
        std::vector<char const*> notes; // with todos, the first one shown
        std::string folder;
    };
    std::vector<Case> const cases {
        { "alone", { "/n/Journal/2026-12-26.md", "/n/Trip.md" }, "" },
        { "another of its name not shown", { "/n/Journal/2026-12-26.md", "/n/Diary/2026-12-26.md" }, "Journal" },
        { "the other shown first", { "/n/Diary/2026-12-26.md", "/n/Journal/2026-12-26.md" }, "Diary" },
    };
    for (auto const& c : cases) {
        app::indexes::TodoIndex index;
        for (auto const* path : c.notes)
            set_file(index, path, { todo("write", 10) });
        std::vector<TodoGroup> shown { TodoGroup { .path = c.notes[0], .title = Path(c.notes[0]).stem().string() } };
        EXPECT_EQ(app::sidebar::group_folders(notebooks, shown, index), std::vector<std::string> { c.folder }) << c.name;
    }
}
