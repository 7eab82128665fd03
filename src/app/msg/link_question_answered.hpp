#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"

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
