#pragma once

#include "app/message.hpp"

#include <optional>
#include <string>

namespace app::msg {

// The end of a map copy: the error text, none on success.
struct MapCopyFailed {
    static constexpr MessageKind KIND = MessageKind::MapCopyFailed;

    std::optional<std::string> error {};
};

}
