#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "mindmap/editor/editor.hpp"

#include <memory>
#include <optional>

namespace app::msg {

// The save dialog's answer for a map without a file; none when it was dismissed.
struct MapSavePathChosen {
    static constexpr MessageKind KIND = MessageKind::MapSavePathChosen;

    std::shared_ptr<mindmap::editor::SaveRequest> request {};
    // The pane whose close waits for the save.
    std::optional<PaneAddress> for_close {};
    std::optional<Path> chosen {};
};

}
