#pragma once

#include <any>
#include <functional>
#include <optional>
#include <typeinfo>

namespace kit::core {

// A message as the kit carries it: the application's own message type, erased, so
// that widgets and tasks are not templates over it. The application's update takes
// it back out with the type it put in.
using AnyMessage = std::any;

// Wraps a message on its way up (`Element::map`, `Task::map`).
using MessageMap = std::function<AnyMessage(AnyMessage)>;

// Joins two maps so `outer(inner(m))` runs; an empty one is the identity.
MessageMap compose(MessageMap inner, MessageMap outer);

template<typename M>
M take_message(AnyMessage&& message)
{
    return std::any_cast<M>(std::move(message));
}

// A message published as one type and taken as another is a bug in the view (a
// variant alternative handed where the variant was meant); it is reported and
// dropped rather than let the program fall over.
void report_mistyped(std::type_info const& published, std::type_info const& expected);

template<typename M>
std::optional<M> message_as(AnyMessage&& message)
{
    if (message.type() != typeid(M)) {
        report_mistyped(message.type(), typeid(M));
        return std::nullopt;
    }
    return std::any_cast<M>(std::move(message));
}

}
