#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

#include <string>

namespace app::msg {

// The answer to "Open this link?" asked for a note's link: the window may ask again.
struct LinkQuestionAnswered {
    static constexpr MessageKind KIND = MessageKind::LinkQuestionAnswered;
    PaneAddress address;
    std::string target;
    bool open { false };
};

}
