#pragma once

// The application's message: every input, tick and task result is one of these
// kinds, listed once in message_kinds.inc. Each kind's payload is a record of its own in
// app/base/msg/, so a change to one payload rebuilds only the files that read it; the
// message itself carries the kind and the payload behind a shared pointer.

#include "kit/core/task.hpp"

#include <cassert>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

namespace app {

// The payload records, one per kind; each is defined in its own header in app/base/msg/.
namespace msg {
#define MESSAGE_KIND(Name) struct Name;
#include "app/base/message_kinds.inc"
}

// The kinds, in the list's order, and how many there are.
enum class MessageKind : std::uint8_t {
#define MESSAGE_KIND(Name) Name,
#include "app/base/message_kinds.inc"
};
inline constexpr std::size_t MESSAGE_KIND_COUNT = 0
#define MESSAGE_KIND(Name) +1
#include "app/base/message_kinds.inc"
    ;

// The kind of payload P, known from the list alone, so a payload that is only declared
// can be read by its kind.
template<typename P>
struct KindOf;
#define MESSAGE_KIND(Name) template<> struct KindOf<msg::Name> { static constexpr MessageKind kind = MessageKind::Name; };
#include "app/base/message_kinds.inc"

// The kind's name as declared ("MapOpened"); constant text.
std::string_view kind_name(MessageKind);

class Message {
public:
    // From any payload record: its `KIND` names the kind.
    template<typename P>
        requires requires { P::KIND; }
    Message(P payload)
        : m_kind(P::KIND)
        , m_payload(std::make_shared<P>(std::move(payload)))
    {
        static_assert(P::KIND == KindOf<P>::kind, "a payload's KIND is the kind of its own name");
    }

    MessageKind kind() const { return m_kind; }

    // The payload of the kind this message is; asking for another kind is a bug.
    template<typename P>
    P& get()
    {
        assert(m_kind == KindOf<P>::kind);
        return *static_cast<P*>(m_payload.get());
    }
    template<typename P>
    P const* get_if() const
    {
        return m_kind == KindOf<P>::kind ? static_cast<P const*>(m_payload.get()) : nullptr;
    }

private:
    MessageKind m_kind;
    std::shared_ptr<void> m_payload;
};

using Task = kit::core::Task<Message>;

}
