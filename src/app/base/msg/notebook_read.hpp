/*
 * Carries a folder read's outcome by shared pointer, so copying the message does not copy the
 * outcome; null by default.
 */
#pragma once

#include "app/base/later_types.hpp"
#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

#include <memory>

namespace app::msg {

// A notebook folder was read.
struct NotebookRead {
    static constexpr MessageKind KIND = MessageKind::NotebookRead;

    std::shared_ptr<opening::NotebookReadOutcome> outcome {}; // app/opening/model/read_outcome.hpp
    Path folder {};
};

}
