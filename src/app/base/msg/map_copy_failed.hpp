#pragma once

#include "app/base/message.hpp"
#include "kit/core/task.hpp"

#include <memory>
#include <optional>
#include <string>

namespace app::msg {

// The end of a map copy: the error text, none on success. A picture drawn off the main
// thread comes with it, for the main thread to put on the clipboard.
struct MapCopyFailed {
    static constexpr MessageKind KIND = MessageKind::MapCopyFailed;

    std::optional<std::string> error {};
    std::shared_ptr<kit::core::RgbaPixels const> image {};
};

}
