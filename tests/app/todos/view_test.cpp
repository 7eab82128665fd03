// A todo row drawn headless: its checkbox sits after the indent of the todo's depth and
// publishes the opposite state; the rest of the row opens the note at the todo.

#include "app/todos/message.hpp"
#include "app/todos/view.hpp"
#include "kit/gui.hpp"
#include "kit/simulator.hpp"
#include "kit/text_keys.hpp"

#include <gtest/gtest.h>

namespace {

using app::todos::TodosMessage;

struct TodoRow : test::Gui {
    library::todos::Todo todo;
    library::dates::Date today { std::chrono::year(2026), std::chrono::March, std::chrono::day(5) };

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
        kit::Simulator sim { [this] { return app::tags::row("/n/Home.md", todo, today); }, { 600, 60 }, test::text_theme() };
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

}
