#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "app/base/pane_event.hpp"

#include <memory>

namespace mindmap::editor {
struct MapMessage;
}
namespace note {
struct NoteMessage;
}
namespace note::doc {
struct DocRequest;
}

namespace app::msg {

// A message of a pane: of its map, or of the note it shows, or what that note asks of
// the application, or of the parts around its content.
struct Pane {
    static constexpr MessageKind KIND = MessageKind::Pane;

    PaneAddress address {};
    std::shared_ptr<mindmap::editor::MapMessage> message {};
    std::shared_ptr<note::NoteMessage> note {};
    std::shared_ptr<note::doc::DocRequest const> request {};
    std::shared_ptr<PaneEvent const> event {};

    // The event of a part around the pane's content, to the pane.
    static Pane of(PaneAddress address, PaneEvent event) { return Pane { address, {}, {}, {}, std::make_shared<PaneEvent const>(std::move(event)) }; }
};

}
