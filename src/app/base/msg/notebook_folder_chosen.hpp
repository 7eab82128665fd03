#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

#include <optional>

namespace app::msg {

// The folder chosen for a notebook, none when cancelled.
struct NotebookFolderChosen {
    static constexpr MessageKind KIND = MessageKind::NotebookFolderChosen;

    std::optional<Path> folder {};
};

}
