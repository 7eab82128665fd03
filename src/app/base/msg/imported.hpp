#pragma once

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "import/import.hpp"

#include <memory>
#include <optional>
#include <string>

namespace app {

// Where an imported map opens: in a free pane (`into`, else the focused one), or in a
// window of its own.
enum class ImportOpens : std::uint8_t {
    InPane,
    InOwnWindow,
};

// The end of an import task.
struct ImportOutcome {
    import_::ImportResult result;
};

}

namespace app::msg {

// An import finished.
struct Imported {
    static constexpr MessageKind KIND = MessageKind::Imported;

    std::shared_ptr<ImportOutcome> outcome {};
    std::string source_name {};
    // The pane that takes the map when it is still free: an outline named at the start goes to the first window's.
    std::optional<PaneAddress> into {};
    // A window of its own once the map is made, as a later start's outline opens.
    ImportOpens opens { ImportOpens::InPane };
};

}
