/*
 * Looks up a message kind's name in a table generated from the same list as the enum.
 */
#include "app/base/message.hpp"

#include <array>

namespace app {

namespace {

constexpr std::array<std::string_view, MESSAGE_KIND_COUNT> NAMES {
#define MESSAGE_KIND(Name) #Name,
#include "app/base/message_kinds.inc"
};

}

std::string_view kind_name(MessageKind kind)
{
    return NAMES[static_cast<std::size_t>(kind)];
}

}
