#pragma once

// One window driven headless as the runtime drives it: an event reaches the widgets
// first (a key press only while the application holds no keys back), what they publish
// and what the event filter makes of the event go to the update, and the tasks that come
// back run, their operations over the same tree and the keys they give back to it, until
// nothing is left. So a test sees where a key the user types ends up. A key sequence's
// timeout waits for `time_passes`.

#include "window_view.hpp"
#include "app/subscription.hpp"
#include "../app_driver.hpp"

#include <deque>

namespace test {

struct WindowLoop : WindowView {
    std::size_t dialogs { 0 };
    std::vector<app::Message> timeouts;

    void run(app::Task first)
    {
        std::deque<app::Task> tasks;
        tasks.push_back(std::move(first));
        for (int guard = 0; !tasks.empty() && guard < 1000; ++guard) {
            TaskProbe probe(std::move(tasks.front()));
            tasks.pop_front();
            dialogs += probe.count<kit::core::task::MainThread>();
            for (auto const& leaf : probe.leaves()) {
                if (auto const* given = std::get_if<kit::core::task::window::DeliverKey>(leaf.action))
                    give(given->key);
                for (auto& m : outputs(leaf)) {
                    if (m.kind() == app::MessageKind::KeySequenceTimeout)
                        timeouts.push_back(std::move(m));
                    else
                        tasks.push_back(app.update(std::move(m)));
                }
            }
        }
    }

    // The sequence timeouts started so far arrive.
    void time_passes()
    {
        for (auto& m : std::exchange(timeouts, {}))
            run(app.update(std::move(m)));
    }

    kit::core::Status deliver(kit::core::Event const& event)
    {
        if (std::holds_alternative<kit::core::keyboard::KeyPressed>(event) && app.keys.holds_keys()) {
            if (auto m = app::event_to_message(event, kit::core::Status::Held, first.window))
                run(app.update(std::move(*m)));
            return kit::core::Status::Held;
        }
        return give(event);
    }

    // The event through the widgets, as the runtime hands it over.
    kit::core::Status give(kit::core::Event const& event)
    {
        sim->frame();
        auto const status = sim->event(event);
        std::vector<app::Message> messages;
        for (auto& m : sim->take_messages())
            if (m.type() == typeid(app::Message))
                messages.push_back(kit::core::take_message<app::Message>(std::move(m)));
        if (auto m = app::event_to_message(event, status, first.window))
            messages.push_back(std::move(*m));
        for (auto& m : messages)
            run(app.update(std::move(m)));
        return status;
    }

    // Each key as press_of spells it.
    void keys(std::initializer_list<std::string_view> presses)
    {
        for (auto p : presses)
            deliver(press_of(p));
    }

    // The letters of the text, one key each.
    void type(std::string_view text)
    {
        for (char c : text) {
            auto k = press_of(std::string(1, c));
            deliver(k);
        }
    }

    void click(kit::Point at)
    {
        deliver(kit::core::mouse::CursorMoved { at });
        deliver(kit::core::mouse::ButtonPressed { kit::core::mouse::Button::Left });
        deliver(kit::core::mouse::ButtonReleased { kit::core::mouse::Button::Left });
    }

private:
    std::vector<app::Message> outputs(Leaf const& leaf)
    {
        using namespace kit::core::task;
        std::vector<std::optional<kit::core::AnyMessage>> found;
        if (auto const* operate = std::get_if<Operate>(leaf.action)) {
            sim->frame();
            sim->operate(*operate->operation);
            for (auto& m : sim->take_messages())
                found.push_back(std::move(m));
        } else if (auto const* perform = std::get_if<Perform>(leaf.action)) {
            found.push_back(perform->job());
        } else if (auto const* blocking = std::get_if<Blocking>(leaf.action)) {
            found.push_back(blocking->job());
        } else if (auto const* done = std::get_if<Done>(leaf.action)) {
            found.push_back(done->message);
        }
        std::vector<app::Message> out;
        for (auto& m : found)
            if (auto message = delivered(leaf, std::move(m)))
                out.push_back(std::move(*message));
        return out;
    }
};

}
