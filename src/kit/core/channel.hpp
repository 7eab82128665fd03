#pragma once

#include "kit/core/message.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace kit::core {

namespace channel_detail {

// The shared middle of an unbounded channel. Sending never blocks; the receiving
// side is woken through `wake`, which the runtime sets to a post onto the main thread.
struct State {
    std::mutex mutex;
    std::deque<AnyMessage> queue;
    std::function<void()> wake;
    int senders { 0 };
    bool receiver_gone { false };
};

}

// The receiving end, held by the runtime while its stream runs. Dropping it ends the
// stream: later sends report failure so the producer can stop.
class Receiver {
public:
    explicit Receiver(std::shared_ptr<channel_detail::State> state);
    Receiver(Receiver&&) = default;
    Receiver& operator=(Receiver&&) = default;
    ~Receiver();

    // Installs the wake-up; called at once when items are already waiting.
    void set_wake(std::function<void()> wake);
    // Everything queued so far, in order.
    std::deque<AnyMessage> drain();
    // No sender is left and nothing is queued: the stream is over.
    bool is_finished();

private:
    std::shared_ptr<channel_detail::State> m_state;
};

class UntypedSender {
public:
    explicit UntypedSender(std::shared_ptr<channel_detail::State> state);
    UntypedSender(UntypedSender const&);
    UntypedSender& operator=(UntypedSender const&) = delete;
    ~UntypedSender();

    // False once the receiving stream has ended.
    bool send(AnyMessage message) const;
    // Whether the receiving stream has ended, for a producer that waits on something
    // else and must stop without sending.
    bool is_closed() const;
    // How many items wait for the receiver, for a producer that keeps only a few in
    // flight.
    std::size_t queued() const;

private:
    std::shared_ptr<channel_detail::State> m_state;
};

// The sending end, usable from any thread and copyable.
template<typename T>
class Sender {
public:
    explicit Sender(UntypedSender inner)
        : m_inner(std::move(inner))
    {
    }
    bool send(T value) const { return m_inner.send(AnyMessage(std::move(value))); }
    bool is_closed() const { return m_inner.is_closed(); }
    std::size_t queued() const { return m_inner.queued(); }

private:
    UntypedSender m_inner;
};

std::pair<UntypedSender, Receiver> untyped_channel();

template<typename T>
std::pair<Sender<T>, Receiver> channel()
{
    auto [sender, receiver] = untyped_channel();
    return { Sender<T>(std::move(sender)), std::move(receiver) };
}

}
