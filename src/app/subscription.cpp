/*
 * Turns everything the application listens to into messages. event_to_message translates window,
 * keyboard and pointer events one at a time, and App::subscription lists the sources wanted for
 * the present state. The timers, the animation frames and the file watchers depend on that state,
 * while window events, close requests and the platform's request slots are listened to throughout.
 * Each source is mapped to a Message here, so the update code sees one type whatever the origin.
 */
#include "app/subscription.hpp"

#include "app/state/app.hpp"
#include "app/graph/pane.hpp"
#include "app/base/msg/images_loaded.hpp"
#include "app/opening/watched.hpp"
#include "note/images/notify.hpp"
#include "app/base/msg/activate_requested.hpp"
#include "app/base/msg/arrow_pressed.hpp"
#include "app/base/msg/autosave_tick.hpp"
#include "app/base/msg/command.hpp"
#include "app/base/msg/escape_pressed.hpp"
#include "app/base/msg/file_dropped.hpp"
#include "app/base/msg/key_pressed.hpp"
#include "app/base/msg/maximized_changed.hpp"
#include "app/base/msg/modifiers_changed.hpp"
#include "app/base/msg/mouse_back_forward.hpp"
#include "app/base/msg/mouse_released.hpp"
#include "app/base/msg/open_requested.hpp"
#include "app/base/msg/reminder.hpp"
#include "app/base/msg/reminders_tick.hpp"
#include "app/base/msg/tick.hpp"
#include "app/base/msg/window_close_requested.hpp"
#include "app/base/msg/window_closed.hpp"
#include "app/base/msg/window_focused.hpp"
#include "app/base/msg/window_rescaled.hpp"
#include "app/base/msg/window_resized.hpp"
#include "app/base/msg/window_unfocused.hpp"
#include "app/unsaved/store.hpp"
#include "app/sidebar/panel.hpp"
#include "platform/request_slot.hpp"
#include "platform/title_bar/title_bar.hpp"

#include <chrono>

namespace app {

namespace {

using namespace kit::core;
using Sub = Subscription<Message>;

bool is_arrow(keyboard::Key const& key)
{
    using keyboard::Named;
    return key.is(Named::ArrowDown) || key.is(Named::ArrowLeft) || key.is(Named::ArrowRight) || key.is(Named::ArrowUp);
}

// The stream of one request slot, whose requests are of type T.
template<typename T, typename F>
Sub slot_stream(std::string key, platform::RequestSlot& (*slot)(), F to_message)
{
    // The slot is looked up inside the lambda, when the stream asks for it, and not while the list
    // of subscriptions is built. The key tells the streams apart, so each slot needs its own.
    return run_stream<T>(std::move(key), [slot] { return slot().take_over(); }).map([to_message](T request) {
        return to_message(std::move(request));
    });
}

}

std::optional<Message> event_to_message(Event const& event, Status status, WindowId window)
{
    // A widget has already used a captured event. Only key presses look at this; the other events
    // pass whether captured or not.
    bool const captured = status == Status::Captured;
    if (auto const* key = std::get_if<keyboard::KeyPressed>(&event)) {
        // Escape and the arrows must be tested before the general drop of captured keys, or they
        // would never get through. They go out as messages of their own, so the receiver can tell
        // them from keys no widget took.
        if (captured && key->key.is(keyboard::Named::Escape))
            return msg::EscapePressed { window };
        if (captured && is_arrow(key->key))
            return msg::ArrowPressed { window, { *key, std::nullopt } };
        if (captured)
            return std::nullopt;
        // The last value tells whether the event came with the status Held. Such a press is not
        // dropped as a captured one is.
        return msg::KeyPressed { window, { *key, key->text, status == Status::Held } };
    }
    if (auto const* m = std::get_if<keyboard::ModifiersChanged>(&event))
        return msg::ModifiersChanged { m->modifiers.bits };
    if (auto const* press = std::get_if<mouse::ButtonPressed>(&event)) {
        // The flag is true for Back and false for Forward. Other button presses give no message.
        if (press->button == mouse::Button::Back || press->button == mouse::Button::Forward)
            return msg::MouseBackForward { window, press->button == mouse::Button::Back };
        return std::nullopt;
    }
    // Only the left button's release is reported; any other ends here with none.
    if (auto const* release = std::get_if<mouse::ButtonReleased>(&event))
        return release->button == mouse::Button::Left ? std::optional<Message>(msg::MouseReleased { window }) : std::nullopt;
    if (auto const* resized = std::get_if<window_event::Resized>(&event))
        return msg::WindowResized { window, resized->size.width, resized->size.height };
    if (auto const* rescaled = std::get_if<window_event::Rescaled>(&event))
        return msg::WindowRescaled { window, rescaled->scale_factor };
    if (std::holds_alternative<window_event::Focused>(event))
        return msg::WindowFocused { window };
    if (std::holds_alternative<window_event::Unfocused>(event))
        return msg::WindowUnfocused { window };
    if (auto const* dropped = std::get_if<window_event::FileDropped>(&event))
        return msg::FileDropped { window, dropped->path };
    return std::nullopt;
}

namespace {

// A map pane's motion or camera glide runs: animation frames are wanted.
bool any_map_animates(App const& app)
{
    // Looks at the panes of every tab in every window, so a map in a tab behind the active one
    // also keeps the frames coming. Once one animates, the rest are visited but no longer asked.
    bool animates = false;
    for (auto const& [id, window] : app.windows)
        window.for_each_pane([&](Tab const&, PaneId, Pane const& pane) { animates = animates || pane.map.is_animating(); });
    return animates;
}

}

Subscription<Message> App::subscription() const
{
    // The autosave tick runs every half second only while settings wait to be written, the unsaved
    // work differs from what was last stored, or a store has failed. Before any store there is no
    // saved fingerprint, and an empty optional is unequal to any number, so the tick runs then
    // too.
    std::vector<Sub> subs;
    // A failed store waits on the tick for the disk to change.
    if (settings_dirty || unsaved::fingerprint(*this) != saving.saved_fingerprint || saving.failed_store)
        subs.push_back(every(std::chrono::milliseconds(500)).map([](Instant) { return Message(msg::AutosaveTick {}); }));
    for (auto& watcher : opening::watch_subscriptions(*this))
        subs.push_back(std::move(watcher));
    subs.push_back(note::images::loaded().map([](note::images::ImagesLoaded) { return Message(msg::ImagesLoaded {}); }));
    // Reminders are looked at once a minute, and the timer is left out altogether while they are
    // turned off.
    if (!settings.reminders_off)
        subs.push_back(every(std::chrono::seconds(60)).map([](Instant) { return Message(msg::RemindersTick {}); }));
    // Frames are asked for only while a map, a graph or a sidebar moves, so an idle application
    // gets no Tick messages.
    if (any_map_animates(*this) || graph::graphs_animate(*this) || sidebar::animates_anywhere(*this))
        subs.push_back(frames().map([](Instant now) { return Message(msg::Tick { now }); }));
    subs.push_back(listen_with<Message>(event_to_message));
    // A request to close and the closing itself are separate messages, so the application can
    // still act between them.
    subs.push_back(window::close_requests().map([](WindowId w) { return Message(msg::WindowCloseRequested { w }); }));
    subs.push_back(window::close_events().map([](WindowId w) { return Message(msg::WindowClosed { w }); }));
    // Requests that carry no data use Unit, and their arrival is the whole message.
    subs.push_back(slot_stream<platform::Unit>("activation", platform::activation_requests, [](platform::Unit) { return Message(msg::ActivateRequested {}); }));
    subs.push_back(slot_stream<platform::Unit>("reminder clicks", platform::reminder_clicks, [](platform::Unit) { return Message(msg::ReminderClicked {}); }));
    subs.push_back(slot_stream<std::string>("paths", platform::path_requests, [](std::string text) { return Message(msg::OpenRequested { std::move(text) }); }));
    // The event names its own window, as the slot is shared by all of them.
    subs.push_back(slot_stream<platform::title_bar::TitleBarEvent>("title bar", platform::title_bar_events, [](platform::title_bar::TitleBarEvent e) {
        return Message(msg::MaximizedChanged { e.window, e.kind, e.value });
    }));
    // A quit asked for by the platform becomes a Quit command, so it is handled as any other
    // msg::Command.
    subs.push_back(slot_stream<platform::Unit>("quit", platform::quit_requests,
        [](platform::Unit) { return Message(msg::Command { ::command::Command::of(::command::Kind::Quit) }); }));
    return Sub::batch(std::move(subs));
}

}
