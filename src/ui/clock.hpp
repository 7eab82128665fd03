#pragma once

#include "kit/core/id.hpp"
#include "kit/core/task.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>

// Reactions that must wait (a pending shortcut giving up, a todo row settling, a note
// preview loading) sleep on the runtime's timer and then yield one message; nothing
// blocks the main thread.
namespace ui::clock {

inline constexpr std::chrono::seconds KEY_SEQUENCE_TIMEOUT { 1 };
inline constexpr std::chrono::milliseconds TODO_TOGGLE_SETTLE { 1500 };

// A pending multi-key shortcut of this window gave up.
struct KeySequenceTimeout {
    kit::core::WindowId window {};
    bool operator==(KeySequenceTimeout const&) const = default;
};

// A todo's checked state changed a while ago; the handler compares it with its records.
struct TodoToggleSettled {
    kit::core::WindowId window {};
    std::filesystem::path path {};
    std::uint8_t kind { 0 };
    bool operator==(TodoToggleSettled const&) const = default;
};

// Ends when the runtime's timer reaches now + `duration`; a deadline past what the
// clock holds becomes 30 years away. Never fails; dropping it cancels the wait.
kit::core::Effect sleep(std::chrono::duration<double> duration);

// Yields `message` once `duration` has passed.
template<typename M>
kit::core::Task<M> delayed(std::chrono::duration<double> duration, M message)
{
    return kit::core::Task<M>(sleep(duration)).chain(kit::core::Task<M>::done(std::move(message)));
}

kit::core::Task<KeySequenceTimeout> key_sequence_timeout_task(kit::core::WindowId window);
kit::core::Task<TodoToggleSettled> todo_toggle_settle_task(kit::core::WindowId window, std::filesystem::path path, std::uint8_t kind);

}
