#pragma once

#include "app/base/message.hpp"
#include "settings/settings.hpp"

namespace app::msg {

// The sidebar file order was chosen.
struct SortChanged {
    static constexpr MessageKind KIND = MessageKind::SortChanged;

    settings::SortOrder order {};
};

}
