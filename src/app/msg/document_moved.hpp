#pragma once

#include "app/message.hpp"
#include "app/document/loaded.hpp"
#include "app/split/pane_address.hpp"

namespace app::msg {

// A document's file was moved: (new path, old path).
struct DocumentMoved {
    static constexpr MessageKind KIND = MessageKind::DocumentMoved;

    bool closing { false };
    PaneAddress address {};
    FileResult<PathPair> result;
};

}
