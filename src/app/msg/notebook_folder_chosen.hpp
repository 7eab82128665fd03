#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"

#include <optional>

namespace app::msg {

// The folder chosen for a notebook, none when cancelled.
struct NotebookFolderChosen {
    static constexpr MessageKind KIND = MessageKind::NotebookFolderChosen;

    std::optional<Path> folder {};
};

}
