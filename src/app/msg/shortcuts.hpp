#pragma once

#include "app/message.hpp"
#include "app/later_types.hpp"

#include <memory>

namespace app::msg {

// A message of the Keyboard Shortcuts view.
struct Shortcuts {
    static constexpr MessageKind KIND = MessageKind::Shortcuts;

    std::shared_ptr<ShortcutsMessage> message {};
};

}
