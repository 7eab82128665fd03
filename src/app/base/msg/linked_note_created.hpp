#pragma once

#include "app/base/message.hpp"
#include "app/base/loaded.hpp"
#include "app/base/pane_address.hpp"

#include <cstdint>

namespace app {

// Where a map's linked note opens: in the map's pane's note panel, or in a split beside it.
enum class OpensIn : std::uint8_t {
    Pane,
    Split,
};

}

namespace app::msg {

// A node's missing linked note was created.
struct LinkedNoteCreated {
    static constexpr MessageKind KIND = MessageKind::LinkedNoteCreated;

    OpensIn where { OpensIn::Pane };
    PaneAddress address {};
    FileResult<Path> result;
};

}
