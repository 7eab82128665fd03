/*
 * Delivers the window icon as shared read-only pixels with a themed flag; the pointer is null by
 * default.
 */
#pragma once

#include "app/message.hpp"
#include "app/later_types.hpp"
#include "kit/core/task.hpp"

#include <memory>

namespace app::msg {

// The window icon was rendered.
struct AppIconRendered {
    static constexpr MessageKind KIND = MessageKind::AppIconRendered;

    bool themed { false };
    std::shared_ptr<kit::core::RgbaPixels const> icon {};
};

}
