#pragma once

#include "app/base/message.hpp"
#include "app/base/later_types.hpp"

#include <memory>

namespace app::msg {

// A message of the Keyboard Shortcuts view.
struct Shortcuts {
    static constexpr MessageKind KIND = MessageKind::Shortcuts;

    std::shared_ptr<ShortcutsMessage> message {};
};

}
