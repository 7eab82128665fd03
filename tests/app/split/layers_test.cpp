// The window's tree headless: menus come and go as layers above the window's content,
// which keeps its widgets' state meanwhile.

#include "window_loop.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using kit::core::FocusState;

struct Layers : test::WindowLoop {
    app::Window& window() { return app.windows.at(first.window); }

    FocusState search_field()
    {
        std::optional<FocusState> state;
        auto query = kit::core::operation::focus_state(window().sidebar.search_field, [](FocusState s) { return kit::core::AnyMessage(s); });
        sim->operate(*query);
        for (auto& m : sim->take_messages())
            if (m.type() == typeid(FocusState))
                state = std::any_cast<FocusState>(m);
        return state.value_or(FocusState::NoSuchField);
    }
};

TEST_F(Layers, MenusAndHoverLeaveTheSidebarsFieldFocused)
{
    ASSERT_GE(app::sidebar::reveal(app.shared_sidebar, app.settings.sidebar_hidden), 1.0f) << "the sidebar shows";
    sim->operate(*kit::core::operation::focus(window().sidebar.search_field));
    ASSERT_EQ(search_field(), FocusState::Focused);
    struct Step {
        char const* name;
        std::function<void()> act;
    };
    auto hover = [&](kit::Point at) { deliver(kit::core::mouse::CursorMoved { at }); };
    std::vector<Step> const steps {
        { "a context menu opens", [&] {
             window().right_press = { 400, 300 };
             window().context_menu = std::vector { app::context_menu::MenuItem::action(app::context_menu::ContextMenuAction::Open) };
         } },
        { "the pointer moves over the menu", [&] { hover({ 410, 310 }); } },
        { "the pointer moves over the sidebar below it", [&] { hover({ 80, 300 }); } },
        { "it closes", [&] { window().context_menu.reset(); } },
        { "the New menu opens", [&] { window().sidebar.new_menu_open = true; } },
        { "the pointer moves over the window", [&] { hover({ 700, 400 }); } },
        { "it closes", [&] { window().sidebar.new_menu_open = false; } },
        { "the pointer moves over the sidebar", [&] { hover({ 80, 200 }); } },
        { "the pointer leaves the window", [&] { deliver(kit::core::mouse::CursorLeft {}); } },
    };
    for (auto const& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        sim->frame();
        EXPECT_EQ(search_field(), FocusState::Focused);
    }
}

}

// The sidebar's edge: a drag sets the width, and a double click on the edge clears it,
// although the first click of the two starts a drag and the drag's layer covers the
// window until the button is released.
TEST_F(Layers, ADoubleClickOnTheSidebarsEdgeResetsItsWidth)
{
    ASSERT_GE(app::sidebar::reveal(app.shared_sidebar, app.settings.sidebar_hidden), 1.0f) << "the sidebar shows";
    app.settings.sidebar_width = 351.0f;
    kit::Point const edge { 351.5f, 400 };
    click(edge);
    EXPECT_EQ(app.settings.sidebar_width, 351.0f) << "one click leaves the width";
    click(edge);
    EXPECT_FALSE(app.settings.sidebar_width) << "a double click clears the setting";
    EXPECT_FALSE(window().sidebar.resizing);
}
