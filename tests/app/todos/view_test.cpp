// A todo row drawn headless: its checkbox sits after the indent of the todo's depth and
// publishes the opposite state; the rest of the row opens the note at the todo. The Todos
// view of many notes makes only the rows near the part in sight, each where it lays out.

#include "app/todos/model/message.hpp"
#include "app/todos/view.hpp"
#include "kit/gui.hpp"
#include "kit/simulator.hpp"
#include "kit/text_keys.hpp"
#include "settings/settings.hpp"

#include <gtest/gtest.h>

namespace {

using app::todos::TodosMessage;

struct TodoRow : test::Gui {
    library::todos::Todo todo;
    dates::Date today { std::chrono::year(2026), std::chrono::March, std::chrono::day(5) };

    TodoRow()
    {
        todo.text = "Pay the rent";
        todo.mark = 42;
        todo.index = 3;
        todo.depth = 2;
    }

    // The TodosMessage a click at `x`, in the middle of the checkbox's height, publishes.
    std::optional<TodosMessage> click_at(float x)
    {
        kit::Simulator sim { [this] { return app::todos::todo_row("/n/Home.md", todo, today); }, { 600, 60 }, test::text_theme() };
        sim.take_messages();
        sim.click({ x, 6 + 1.5f + 9 });
        for (auto& m : sim.take_messages())
            if (m.type() == typeid(TodosMessage))
                return std::any_cast<TodosMessage>(m);
        return std::nullopt;
    }
};

TEST_F(TodoRow, TheCheckboxIsIndentedByDepthAndTheRowOpensTheNote)
{
    // 8 + 2 × 24 from the left edge, 18 wide.
    auto on_box = click_at(56 + 9);
    ASSERT_TRUE(on_box);
    auto const* set = std::get_if<TodosMessage::SetChecked>(&on_box->value);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->note, "/n/Home.md");
    EXPECT_EQ(set->mark, 42u);
    EXPECT_EQ(set->index, 3u);
    EXPECT_TRUE(set->checked);

    auto beside = click_at(8 + 9);
    ASSERT_TRUE(beside);
    auto const* open = std::get_if<TodosMessage::OpenNote>(&beside->value);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->index, 3u);
}

constexpr int NOTES = 200;
constexpr int TODOS_PER_NOTE = 10;

// Notes of ten todos under two headings, the note tagged, some todos tagged and due.
app::indexes::TodoIndex many_todos()
{
    app::indexes::TodoIndex index;
    auto heading_a = std::make_shared<std::string const>("Errands");
    auto heading_b = std::make_shared<std::string const>("Later");
    for (int n = 0; n < NOTES; ++n) {
        std::vector<library::todos::Todo> todos;
        for (int t = 0; t < TODOS_PER_NOTE; ++t) {
            library::todos::Todo todo;
            todo.text = "Todo " + std::to_string(t) + " of note " + std::to_string(n) + ", long enough to need more than one line if it were let wrap at this width";
            todo.text_lower = todo.text;
            todo.mark = static_cast<std::size_t>(10 * t);
            todo.index = static_cast<std::size_t>(t);
            todo.heading = t < 5 ? heading_a : heading_b;
            if (t % 3 == 0) {
                todo.tags = { "home" };
                todo.due = dates::Date { std::chrono::year(2026), std::chrono::March, std::chrono::day(5) };
            }
            todos.push_back(std::move(todo));
        }
        auto path = library::Path("/n/Note " + std::to_string(n) + ".md");
        index.notes_with_todos.push_back({ path, "Note " + std::to_string(n), std::make_shared<std::vector<library::todos::Todo> const>(std::move(todos)),
            std::make_shared<std::vector<std::string> const>(std::vector<std::string> { "work" }), TODOS_PER_NOTE });
    }
    return index;
}

settings::Settings one_notebook()
{
    settings::Settings settings;
    settings.notebooks = { { "Notes", "/n" } };
    return settings;
}

std::size_t nodes(kit::Tree const& tree)
{
    std::size_t count = 1;
    for (auto const& child : tree.children)
        count += nodes(child);
    return count;
}

struct TodosView : test::Gui {
    app::indexes::TodoIndex index = many_todos();
    settings::Settings settings = one_notebook();
    std::string typed;
    std::optional<std::string> tag;
    std::optional<library::Path> note;
    kit::Simulator sim { [this] { return app::todos::view(index, settings, { typed, tag, note }, nullptr); }, { 800, 600 }, test::text_theme() };

    std::optional<TodosMessage::OpenNote> click_at(float y)
    {
        sim.take_messages();
        sim.click({ 400, y });
        for (auto& m : sim.take_messages()) {
            if (m.type() != typeid(TodosMessage))
                continue;
            auto message = std::any_cast<TodosMessage>(m);
            if (auto const* open = std::get_if<TodosMessage::OpenNote>(&message.value))
                return *open;
        }
        return std::nullopt;
    }
};

TEST_F(TodosView, MakesOnlyTheRowsNearTheViewEachAtTheHeightTheListCounts)
{
    sim.frame();
    EXPECT_LT(nodes(sim.tree()), static_cast<std::size_t>(NOTES * TODOS_PER_NOTE)) << "a few screens of rows, not every todo";

    // A todo row on the first screen, then the same row of the note a hundred notes on,
    // scrolled to by the heights the list counts for a note's rows.
    std::optional<TodosMessage::OpenNote> first;
    float y = 300;
    for (; y < 400 && !(first && first->index); y += 4)
        first = click_at(y);
    ASSERT_TRUE(first && first->index);
    y -= 4;
    float const note_height = (32 + 29.5f) + (2 + 5) + 2 * (2 + 27.6f) + TODOS_PER_NOTE * (2 + 31.5f);
    sim.event(kit::core::mouse::WheelScrolled { { kit::core::mouse::ScrollUnit::Pixels, 0, -100 * note_height } });
    sim.frame();
    auto later = click_at(y);
    ASSERT_TRUE(later);
    auto number = [](library::Path const& path) { return std::stoi(path.stem().string().substr(5)); };
    EXPECT_EQ(number(later->note), number(first->note) + 100);
    EXPECT_EQ(later->index, first->index);
    EXPECT_LT(nodes(sim.tree()), static_cast<std::size_t>(NOTES * TODOS_PER_NOTE));
}

}
