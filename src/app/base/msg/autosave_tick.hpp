#pragma once

#include "app/base/message.hpp"

namespace app::msg {

// The 0.5 s timer while unsaved work differs from unsaved.json.
struct AutosaveTick {
    static constexpr MessageKind KIND = MessageKind::AutosaveTick;
};

}
