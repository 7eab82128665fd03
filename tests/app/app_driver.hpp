#pragma once

// Drives the application headless: messages in, every message their tasks end in fed
// back until nothing is left, with the effects that reach no message counted.

#include "app/state/app.hpp"
#include "task_probe.hpp"

#include <cctype>
#include <deque>
#include <string>

namespace test {

struct Effects {
    std::size_t dialogs { 0 };
    std::size_t closes { 0 };
    std::size_t exits { 0 };
    std::vector<kit::core::WindowId> closed {};
    // The windows brought to the front, in order.
    std::vector<kit::core::WindowId> raised {};
};

inline Effects settle(app::App& app, app::Task first)
{
    Effects effects;
    std::deque<app::Message> queue;
    auto take = [&](app::Task task) {
        TaskProbe probe(std::move(task));
        effects.dialogs += probe.count<kit::core::task::MainThread>();
        effects.exits += probe.count<kit::core::task::Exit>();
        for (auto const* close : probe.all<kit::core::task::window::Close>()) {
            ++effects.closes;
            effects.closed.push_back(close->id);
        }
        for (auto const* raise : probe.all<kit::core::task::window::RestoreAndRaise>())
            effects.raised.push_back(raise->id);
        for (auto& m : probe.messages())
            queue.push_back(std::move(m));
    };
    take(std::move(first));
    for (int guard = 0; !queue.empty() && guard < 1000; ++guard) {
        auto m = std::move(queue.front());
        queue.pop_front();
        take(app.update(std::move(m)));
    }
    return effects;
}

// One key as a person presses it: "tab", "enter", "escape", "space", "up", "down", "left",
// "right", "home", "end", "f3", "control" (the Control key itself, which holds Ctrl as it
// goes down) or a letter, with "ctrl-", "alt-" and then "shift-" before it for Ctrl, Alt
// and Shift held.
inline kit::core::keyboard::KeyPressed press_of(std::string_view text)
{
    namespace kb = kit::core::keyboard;
    kb::KeyPressed k;
    if (text.starts_with("ctrl-")) {
        k.modifiers.bits |= kb::Modifiers::CTRL;
        text.remove_prefix(5);
    }
    if (text.starts_with("alt-")) {
        k.modifiers.bits |= kb::Modifiers::ALT;
        text.remove_prefix(4);
    }
    if (text.starts_with("shift-")) {
        k.modifiers.bits |= kb::Modifiers::SHIFT;
        text.remove_prefix(6);
    }
    if (text.size() > 1 && text[0] == 'f' && std::isdigit(static_cast<unsigned char>(text[1])))
        k.key = kb::Key::of(kb::function_key(std::stoi(std::string(text.substr(1)))));
    else if (text == "tab")
        k.key = kb::Key::of(kb::Named::Tab);
    else if (text == "enter")
        k.key = kb::Key::of(kb::Named::Enter);
    else if (text == "escape")
        k.key = kb::Key::of(kb::Named::Escape);
    else if (text == "space") {
        k.key = kb::Key::of(kb::Named::Space);
        if (!k.modifiers.control())
            k.text = " ";
    }
    else if (text == "up")
        k.key = kb::Key::of(kb::Named::ArrowUp);
    else if (text == "down")
        k.key = kb::Key::of(kb::Named::ArrowDown);
    else if (text == "left")
        k.key = kb::Key::of(kb::Named::ArrowLeft);
    else if (text == "right")
        k.key = kb::Key::of(kb::Named::ArrowRight);
    else if (text == "home")
        k.key = kb::Key::of(kb::Named::Home);
    else if (text == "end")
        k.key = kb::Key::of(kb::Named::End);
    else if (text == "backspace")
        k.key = kb::Key::of(kb::Named::Backspace);
    else if (text == "delete")
        k.key = kb::Key::of(kb::Named::Delete);
    else if (text == "insert")
        k.key = kb::Key::of(kb::Named::Insert);
    else if (text == "pagedown")
        k.key = kb::Key::of(kb::Named::PageDown);
    else if (text == "control") {
        k.key = kb::Key::of(kb::Named::Control);
        k.modifiers.bits |= kb::Modifiers::CTRL;
    }
    else {
        k.key = kb::Key::of(std::string(text));
        k.physical = static_cast<kb::Code>(static_cast<int>(kb::Code::KeyA) + (text[0] - 'a'));
        if (!k.modifiers.control())
            k.text = std::string(text);
    }
    k.modified_key = k.key;
    return k;
}

inline Effects send(app::App& app, app::Message m)
{
    return settle(app, app.update(std::move(m)));
}

}
