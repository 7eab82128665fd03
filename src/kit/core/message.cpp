/*
 * Joins message maps, with no wrapper when one of them is empty, and reports messages of the wrong
 * type.
 */
#include "kit/core/message.hpp"

#include <cassert>
#include <cstdio>

namespace kit::core {

MessageMap compose(MessageMap inner, MessageMap outer)
{
    if (!inner)
        return outer;
    if (!outer)
        return inner;
    return [inner = std::move(inner), outer = std::move(outer)](AnyMessage m) { return outer(inner(std::move(m))); };
}

void report_mistyped(std::type_info const& published, std::type_info const& expected)
{
    std::fprintf(stderr, "tovra: a message of type %s was dropped where %s was expected\n", published.name(), expected.name());
    // With NDEBUG the assert is gone and `message_as` goes on to return nothing.
    assert(!"a message of the wrong type was published");
}

}
