#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "library/tree.hpp"

#include <memory>

namespace app {

// A read of a notebook's folder.
struct NotebookReadOutcome {
    library::TreeRead read;
};

}

namespace app::msg {

// A notebook folder was read.
struct NotebookRead {
    static constexpr MessageKind KIND = MessageKind::NotebookRead;

    std::shared_ptr<NotebookReadOutcome> outcome {};
    Path folder {};
};

}
