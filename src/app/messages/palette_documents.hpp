/*
 * Brings a palette search's entries back with the pane address and query text, which tell the
 * receiver what search they answer.
 */
#pragma once

#include "app/message.hpp"
#include "app/later_types.hpp"
#include "app/pane_address.hpp"

#include <memory>
#include <string>

namespace app::msg {

// Scored documents for a command palette search.
struct PaletteDocuments {
    static constexpr MessageKind KIND = MessageKind::PaletteDocuments;

    PaneAddress address {};
    std::string query {};
    std::shared_ptr<PaletteEntries> entries {};
};

}
