/*
 * Queues messages from sending threads to one receiver through a state that both ends share under
 * its mutex. Senders are counted, and the stream is over once the count is zero and the queue is
 * drained. The wake-up is called after the lock is released, so it may itself drain the queue
 * without deadlock.
 */
#include "kit/core/channel.hpp"

#include <utility>

namespace kit::core {

Receiver::Receiver(std::shared_ptr<channel_detail::State> state)
    : m_state(std::move(state))
{
}

Receiver::~Receiver()
{
    // A moved-from receiver holds no state and must not end the stream that its successor reads.
    if (!m_state)
        return;
    std::lock_guard lock(m_state->mutex);
    m_state->receiver_gone = true;
    m_state->wake = nullptr;
    m_state->queue.clear();
}

void Receiver::set_wake(std::function<void()> wake)
{
    bool pending = false;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->wake = wake;
        // Having no sender left counts as pending too, or a stream that ended before the wake-up
        // was installed would go unnoticed.
        pending = !m_state->queue.empty() || m_state->senders == 0;
    }
    if (pending && wake)
        wake();
}

std::deque<AnyMessage> Receiver::drain()
{
    std::lock_guard lock(m_state->mutex);
    return std::exchange(m_state->queue, {});
}

bool Receiver::is_finished()
{
    std::lock_guard lock(m_state->mutex);
    return m_state->senders == 0 && m_state->queue.empty();
}

UntypedSender::UntypedSender(std::shared_ptr<channel_detail::State> state)
    : m_state(std::move(state))
{
    std::lock_guard lock(m_state->mutex);
    ++m_state->senders;
}

// Delegating makes the copy count itself. Moving a sender also lands here, as the class has no
// move constructor: the count goes from 1 to 2 and back when the source dies.
UntypedSender::UntypedSender(UntypedSender const& other)
    : UntypedSender(other.m_state)
{
}

UntypedSender::~UntypedSender()
{
    std::function<void()> wake;
    {
        std::lock_guard lock(m_state->mutex);
        if (--m_state->senders == 0)
            wake = m_state->wake;
    }
    // The last sender gone ends the stream; the receiver learns it on its next drain.
    if (wake)
        wake();
}

bool UntypedSender::send(AnyMessage message) const
{
    std::function<void()> wake;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->receiver_gone)
            return false;
        m_state->queue.push_back(std::move(message));
        wake = m_state->wake;
    }
    if (wake)
        wake();
    return true;
}

bool UntypedSender::is_closed() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->receiver_gone;
}

std::size_t UntypedSender::queued() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->queue.size();
}

std::pair<UntypedSender, Receiver> untyped_channel()
{
    auto state = std::make_shared<channel_detail::State>();
    return { UntypedSender(state), Receiver(state) };
}

}
