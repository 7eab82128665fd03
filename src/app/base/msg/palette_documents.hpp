#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "library/search.hpp"

#include <memory>
#include <string>
#include <vector>

namespace app::msg {

// The notebook search's hits for a palette's query, for the pane it was started in.
struct PaletteDocuments {
    static constexpr MessageKind KIND = MessageKind::PaletteDocuments;

    PaneAddress address {};
    std::string query {};
    std::shared_ptr<std::vector<library::search::SearchHit>> hits {};
};

}
