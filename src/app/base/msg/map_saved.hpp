#pragma once

#include "app/base/message.hpp"
#include "mindmap/editor/editor.hpp"

#include <cstdint>
#include <memory>

namespace app {

// What a map save ends in, for the map that asked by its document id.
struct MapSaveOutcome {
    std::uint64_t document_id { 0 };
    mindmap::editor::SaveAnswer answer {};
};

}

namespace app::msg {

// A map save finished.
struct MapSaved {
    static constexpr MessageKind KIND = MessageKind::MapSaved;

    std::shared_ptr<MapSaveOutcome> outcome {};
};

}
