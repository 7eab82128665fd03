/*
 * Queues messages until a stream takes over and passes them straight on afterwards. One mutex
 * guards both the sender and the queue, so a message goes to exactly one of them. Each accessor
 * returns its own process-wide slot, built on first use.
 */
#include "platform/request_slot.hpp"

namespace platform {

void RequestSlot::send(kit::core::AnyMessage request)
{
    std::lock_guard lock(m_mutex);
    if (m_sender) {
        // A stream that has gone loses the request, as the application stopped listening.
        (void)m_sender->send(std::move(request));
        return;
    }
    m_pending.push_back(std::move(request));
}

kit::core::Receiver RequestSlot::take_over()
{
    auto [sender, receiver] = kit::core::untyped_channel();
    // Held until the new sender is in place: a concurrent send waits and lands behind the queued
    // requests.
    std::lock_guard lock(m_mutex);
    for (auto& request : m_pending)
        (void)sender.send(std::move(request));
    m_pending.clear();
    m_sender.reset();
    m_sender.emplace(std::move(sender));
    return std::move(receiver);
}

RequestSlot& activation_requests()
{
    static RequestSlot slot;
    return slot;
}

RequestSlot& path_requests()
{
    static RequestSlot slot;
    return slot;
}

RequestSlot& quit_requests()
{
    static RequestSlot slot;
    return slot;
}

RequestSlot& reminder_clicks()
{
    static RequestSlot slot;
    return slot;
}

RequestSlot& title_bar_events()
{
    static RequestSlot slot;
    return slot;
}

}
