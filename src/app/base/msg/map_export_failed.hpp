#pragma once

#include "app/base/message.hpp"

#include <optional>
#include <string>

namespace app::msg {

// The end of a map export: the error text, none on success.
struct MapExportFailed {
    static constexpr MessageKind KIND = MessageKind::MapExportFailed;

    std::optional<std::string> error {};
};

}
