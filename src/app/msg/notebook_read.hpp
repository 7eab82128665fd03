/*
 * Delivers what reading a notebook folder produced, behind a shared pointer that is null by
 * default, with the folder's path.
 */
#pragma once

#include "app/message.hpp"
#include "app/later_types.hpp"
#include "app/split/pane_address.hpp"

#include <memory>

namespace app::msg {

// A notebook folder was read.
struct NotebookRead {
    static constexpr MessageKind KIND = MessageKind::NotebookRead;

    std::shared_ptr<NotebookReadOutcome> outcome {};
    Path folder {};
};

}
