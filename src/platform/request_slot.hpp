#pragma once

// A process-wide hand-over point between a thread that receives requests (the
// single-instance server) and the application's stream of them. Requests that arrive
// before the stream starts wait here and come out first, in order.

#include "kit/core/channel.hpp"

#include <deque>
#include <mutex>
#include <optional>

namespace platform {

class RequestSlot {
public:
    // Sends the request to the stream, or keeps it until one starts. Never blocks.
    void send(kit::core::AnyMessage request);
    // A new stream: the waiting requests first. An earlier stream ends.
    kit::core::Receiver take_over();

private:
    std::mutex m_mutex;
    std::optional<kit::core::UntypedSender> m_sender;
    std::deque<kit::core::AnyMessage> m_pending;
};

// A request that carries nothing.
struct Unit {
};

// Second starts without an argument (items: Unit) and with one (items: the text).
RequestSlot& activation_requests();
RequestSlot& path_requests();
// The update installer's request to quit (items: Unit).
RequestSlot& quit_requests();
// Clicks on the daily reminder's notification (items: Unit).
RequestSlot& reminder_clicks();
// The windows' maximized states (items: title_bar::TitleBarEvent).
RequestSlot& title_bar_events();

}
