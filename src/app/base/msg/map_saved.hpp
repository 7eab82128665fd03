#pragma once

#include "app/base/message.hpp"
#include "mindmap/editor/editor.hpp"

#include <cstdint>
#include <memory>

namespace app {

// What a map save ends in, for the map that asked by its document id, and the
// headline a failure is told under.
struct MapSaveOutcome {
    std::uint64_t document_id { 0 };
    mindmap::editor::SaveAnswer answer {};
    std::string_view title { mindmap::editor::SAVE_FAILED };
};

}

namespace app::msg {

// A map save finished.
struct MapSaved {
    static constexpr MessageKind KIND = MessageKind::MapSaved;

    std::shared_ptr<MapSaveOutcome> outcome {};
};

}
