// The Todos view's list model over a run of keys typed into the Filter field: each key's
// model, made from the model of the key before, lists what a model made afresh lists.

#include "app/todos/list_model.hpp"
#include "todo_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <tuple>

namespace {

using app::indexes::TodoIndex;
using library::Path;
using library::todos::Todo;

using test::todo;

void add_note(app::indexes::TodoIndex& index, Path path, std::string title, std::vector<Todo> todos, std::vector<std::string> tags = {})
{
    auto open = static_cast<std::size_t>(std::count_if(todos.begin(), todos.end(), [](Todo const& t) { return !t.checked; }));
    auto shared = std::make_shared<std::vector<Todo> const>(std::move(todos));
    index.notes_with_todos.push_back({ std::move(path), std::move(title), shared, std::make_shared<std::vector<std::string> const>(std::move(tags)), open });
}

struct Listed {
    std::string path;
    std::string location;
    std::vector<std::string> todos;
    std::vector<bool> shows_heading;
    std::optional<std::size_t> count;
    bool operator==(Listed const&) const = default;
};

using Row = std::tuple<app::todos::ListRow::Kind, std::uint32_t, std::uint32_t>;

struct Lists {
    std::vector<Listed> open;
    std::vector<Listed> completed;
    std::vector<Row> open_rows;
    std::vector<Row> completed_rows;
    std::string open_count;
    std::optional<Path> scope;
    bool operator==(Lists const&) const = default;
};

void PrintTo(Lists const& lists, std::ostream* out)
{
    auto print = [&](char const* name, std::vector<Listed> const& groups, std::vector<Row> const& rows) {
        *out << name << " (" << rows.size() << " rows):";
        for (auto const& g : groups) {
            *out << " [" << g.path << " @" << g.location << " count " << (g.count ? std::to_string(*g.count) : "none") << ":";
            for (std::size_t t = 0; t < g.todos.size(); ++t)
                *out << (g.shows_heading[t] ? " ^" : " ") << g.todos[t];
            *out << "]";
        }
        *out << "; ";
    };
    print("open", lists.open, lists.open_rows);
    print("completed", lists.completed, lists.completed_rows);
    *out << lists.open_count;
}

std::vector<Listed> listed(std::vector<app::todos::NoteGroup> const& groups)
{
    std::vector<Listed> out;
    for (auto const& group : groups) {
        Listed l { group.file->path.string(), group.location, {}, group.shows_heading, group.count };
        for (auto const* t : group.todos)
            l.todos.push_back(t->text);
        out.push_back(std::move(l));
    }
    return out;
}

std::vector<Row> rows_of(std::vector<app::todos::ListRow> const& rows)
{
    std::vector<Row> out;
    for (auto const& row : rows)
        out.emplace_back(row.kind, row.group, row.todo);
    return out;
}

Lists lists_of(app::todos::ListModel const& model)
{
    return { listed(model.open), listed(model.completed), rows_of(model.open_rows), rows_of(model.completed_rows), model.open_count, model.scope };
}

// One key: the Filter field's text after it, and the chip, note and index it meets.
struct Key {
    std::string typed;
    std::optional<std::string> chip {};
    std::optional<Path> picked {};
    bool trip_checked_lingers { false }; // the checked todo of Trip was just ticked
};

TEST(TodosListModel, EachKeyListsWhatAFreshModelLists)
{
    app::indexes::TodoIndex index;
    app::todos::Notebooks notebooks { { "Notes", "/n" } };
    add_note(index, "/n/Garden.md", "Garden",
        { todo("water plants", 10, { "home" }), todo("dig beds", 20, {}, false, "Beds"), todo("weed", 30, {}, true, "Beds"),
            todo("buy seeds", 40, { "proj/alpha" }, false, "Shop") });
    add_note(index, "/n/work/Plan.md", "Plan",
        { todo("garden party", 10, { "proj" }), todo("book the hall", 20, { "Project" }, false, "Garden"), todo("gardening gloves", 30, {}, true, "Garden"),
            todo("send invites", 40, {}, false, "Garden") });
    add_note(index, "/n/garden/Trip.md", "Trip", { todo("pack", 10), todo("train", 20, {}, true), todo("go", 30) }, { "work" });
    add_note(index, "/n/Greek.md", "Greek", { todo("οδοσα", 10), todo("οδος", 20) });

    std::vector<Key> const keys {
        { "" },
        { "g" },
        { "ga" },
        { "gar" },
        { "ga" }, // a letter taken back
        { "gard" },
        { "garden" },
        { "garden " },
        { "garden p" },
        { "xyz" }, // pasted over the whole text
        { "garden" },
        { "garden", {}, {}, true },
        { "gardening", {}, {}, true },
        { "gardening" },
        { "#" },
        { "#p" },
        { "#pro" },
        { "#pro " }, // the whole tag pro, which no todo has
        { "#proj" },
        { "#proj " },
        { "#proj g" },
        { "#proj/a" },
        { "#PRO" },
        { "#PROJ" },
        { "", std::string("home") },
        { "w", std::string("home") },
        { "wa", std::string("proj") },
        { "g", {}, Path("/n/work/Plan.md") },
        { "ga", {}, Path("/n/work/Plan.md") },
        { "ga" },
        { "Ο" },
        { "ΟΔΟΣ" }, // a final sigma, lower-cased as such
        { "ΟΔΟΣΑ" }, // no longer final: the text does not hold the one before
        { "" },
    };
    std::shared_ptr<app::todos::ListModel const> kept;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        auto const& key = keys[k];
        SCOPED_TRACE(testing::Message() << "key " << k << ": \"" << key.typed << "\"");
        index.recently_checked.clear();
        if (key.trip_checked_lingers)
            index.recently_checked[{ "/n/garden/Trip.md", 20 }] = {};
        app::todos::TodosViewFilters filters { key.typed, key.chip, key.picked };
        app::todos::refresh(kept, index, notebooks, filters);
        std::shared_ptr<app::todos::ListModel const> fresh;
        app::todos::refresh(fresh, index, notebooks, filters);
        EXPECT_EQ(lists_of(*kept), lists_of(*fresh));
    }
}


// The rows stay under the pointer while the user clicks them: a todo ticked among the
// open ones and one unticked in Completed stay in their list for the settle time, and
// the notes keep their places though the file the click wrote comes first by its new
// time. A row per list clicked in; once settled, each goes where it belongs.
TEST(TodosListModel, ClickedRowsAndTheirNotesStayInPlaceUntilTheySettle)
{
    using app::indexes::TodoIndex;
    app::todos::Notebooks const notebooks { { "Notes", "/n" } };
    struct Case {
        char const* name;
        bool ticked_before; // Plan's todo, clicked
        std::vector<std::string> open_while, completed_while;
        std::vector<std::string> open_after, completed_after;
    };
    std::vector<Case> const cases {
        { "ticked among the open todos", false, { "/n/Trip.md", "/n/Plan.md" }, {}, { "/n/Trip.md" }, { "/n/Plan.md" } },
        { "unticked in Completed", true, { "/n/Trip.md" }, { "/n/Plan.md" }, { "/n/Plan.md", "/n/Trip.md" }, {} },
    };
    auto paths = [](std::vector<app::todos::NoteGroup> const& groups) {
        std::vector<std::string> out;
        for (auto const& g : groups)
            out.push_back(g.file->path.string());
        return out;
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Newest first, as the sort by modified time lists them.
        TodoIndex index;
        add_note(index, "/n/Trip.md", "Trip", { todo("Book", 10) });
        add_note(index, "/n/Plan.md", "Plan", { todo("Call", 20, {}, c.ticked_before) });
        std::string const typed;
        std::optional<std::string> const chip;
        std::optional<Path> const picked;
        app::todos::TodosViewFilters const filters { typed, chip, picked };
        std::shared_ptr<app::todos::ListModel const> model;
        app::todos::refresh(model, index, notebooks, filters);

        // The click: the index has the new state, the write moves Plan first.
        index.recently_checked[{ "/n/Plan.md", 20 }] = { {}, !c.ticked_before };
        index.notes_with_todos.clear();
        add_note(index, "/n/Plan.md", "Plan", { todo("Call", 20, {}, !c.ticked_before) });
        add_note(index, "/n/Trip.md", "Trip", { todo("Book", 10) });
        app::todos::refresh(model, index, notebooks, filters);
        EXPECT_EQ(paths(model->open), c.open_while);
        EXPECT_EQ(paths(model->completed), c.completed_while);

        index.recently_checked.clear();
        app::todos::refresh(model, index, notebooks, filters);
        EXPECT_EQ(paths(model->open), c.open_after);
        EXPECT_EQ(paths(model->completed), c.completed_after);
    }
}

}
