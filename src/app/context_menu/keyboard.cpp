/*
 * Moves the keyboard away from a window's widgets when a menu or palette opens, and back after a
 * menu closes. take_keys runs an operation over the widgets, whose output arrives as a message;
 * its handler stores the former holder in the window, and give_back_keys later uses that up.
 */
#include "app/context_menu/keyboard.hpp"

#include "app/state/app.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/menu_took_keys.hpp"
#include "kit/core/operation.hpp"

namespace app {

namespace {

// Notes the widget of the window that holds the keyboard and takes it away from every
// widget of that window; the other windows keep theirs.
struct TakeKeys final : kit::core::Operation {
    WindowId window {};
    bool palette { false };
    std::optional<kit::core::Id> held {};
    void focusable(std::optional<kit::core::Id> const& id, kit::core::Rectangle, kit::core::Focusable& state) override
    {
        // The first focused widget with an id is kept, and it must be read before unfocus clears
        // its state.
        if (id && !held && state.is_focused())
            held = *id;
        state.unfocus();
    }
    std::optional<kit::core::AnyMessage> output() override { return kit::core::AnyMessage(Message(msg::MenuTookKeys { window, held, palette })); }
};

}

namespace context_menu {

Task take_keys(WindowId window, KeysTakenBy taker)
{
    auto take = std::make_unique<TakeKeys>();
    take->window = window;
    take->palette = taker == KeysTakenBy::Palette;
    return kit::core::operate_for<Message>(window, std::move(take));
}

Task give_back_keys(App& app, WindowId window)
{
    auto* w = app.window(window);
    if (!w || !w->keys_before_menu)
        return Task::none();
    auto held = std::move(*w->keys_before_menu);
    // Moving the id out leaves the optional engaged, so without the reset a second call would
    // focus again.
    w->keys_before_menu.reset();
    return Task(kit::core::focus(std::move(held)));
}

}

Task handle(App& app, msg::MenuTookKeys&& m)
{
    // An empty answer also overwrites the slot, clearing an older holder.
    if (auto* w = app.window(m.window))
        (m.palette ? w->keys_before_palette : w->keys_before_menu) = std::move(m.focused);
    return Task::none();
}

}
