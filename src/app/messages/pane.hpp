#pragma once

#include "app/message.hpp"
#include "app/pane_address.hpp"

#include <memory>

namespace mindmap {
struct MapMessage;
}
namespace note {
struct NoteMessage;
}

namespace app::msg {

// A message of a pane's content: of its map, or of the note it shows.
struct Pane {
    static constexpr MessageKind KIND = MessageKind::Pane;

    PaneAddress address {};
    std::shared_ptr<mindmap::MapMessage> message {};
    std::shared_ptr<note::NoteMessage> note {};
};

}
