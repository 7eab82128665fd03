#pragma once

#include "kit/core/task.hpp"

#include <chrono>

// Reactions that must wait (a pending shortcut giving up, a todo row settling, a note
// preview loading) sleep on the runtime's timer and then yield one message; nothing
// blocks the main thread.
namespace ui::clock {

// Ends when the runtime's timer reaches now + `duration`; a deadline past what the
// clock holds becomes 30 years away. Never fails; dropping it cancels the wait.
kit::core::Effect sleep(std::chrono::duration<double> duration);

// Yields `message` once `duration` has passed.
template<typename M>
kit::core::Task<M> delayed(std::chrono::duration<double> duration, M message)
{
    return kit::core::Task<M>(sleep(duration)).chain(kit::core::Task<M>::done(std::move(message)));
}

}
