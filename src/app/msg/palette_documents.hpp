#pragma once

#include "app/message.hpp"
#include "app/split/pane_address.hpp"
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
