#pragma once

#include "app/base/message.hpp"

namespace app::msg {

// Close the modal dialog.
struct CloseModal {
    static constexpr MessageKind KIND = MessageKind::CloseModal;
};

}
