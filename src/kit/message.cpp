/*
 * Chains two message maps into one, where an empty map means no change.
 */
#include "kit/message.hpp"

namespace kit {

MessageMap compose(MessageMap inner, MessageMap outer)
{
    if (!inner)
        return outer;
    if (!outer)
        return inner;
    return [inner = std::move(inner), outer = std::move(outer)](AnyMessage m) { return outer(inner(std::move(m))); };
}

}
