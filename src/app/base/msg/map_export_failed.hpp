#pragma once

#include "app/base/message.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace app::msg {

// The end of an export of a map or a note: the error text, none on success, and the
// headline it is told under.
struct MapExportFailed {
    static constexpr MessageKind KIND = MessageKind::MapExportFailed;

    std::optional<std::string> error {};
    std::string_view title { "Could not export the mind map" };
};

}
