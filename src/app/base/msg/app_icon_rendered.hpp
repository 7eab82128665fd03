#pragma once

#include "app/app_icon/icon.hpp"
#include "app/base/message.hpp"
#include "theme/theme.hpp"

namespace app::msg {

// A themed window icon was rendered for `theme`; none when the render gave nothing.
struct AppIconRendered {
    static constexpr MessageKind KIND = MessageKind::AppIconRendered;

    theme::ThemeId theme { 0 };
    app_icon::Icon icon {};
};

}
