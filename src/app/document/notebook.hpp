#pragma once

// Which notebook a document belongs to, and the import of an outline into a new map
// there: the roads that open a document and the files' own commands both ask.

#include "app/base/message.hpp"
#include "app/base/msg/imported.hpp"
#include "app/base/pane_address.hpp"
#include "import/error.hpp"
#include "import/import.hpp"
#include "settings/settings.hpp"

#include <cstdint>
#include <optional>

namespace app {

struct App;

namespace document {

// Whether the folder is one of the settings' notebooks.
bool is_listed(settings::Settings const& settings, Path const& folder);
// The notebook of the pane's note or map, else the current notebook.
std::optional<Path> notebook_for(App const& app, std::optional<PaneAddress> address);
// The message an import's end comes back as.
Message imported_message(import_::Imported imported, std::optional<PaneAddress> into, ImportOpens opens = ImportOpens::InPane);
// Imports the outline as a new map in the notebook. The map goes into the pane `into`
// when that pane is free by the time it is made.
Task import_path(Path path, import_::ImportFormat format, std::optional<Path> notebook, std::optional<PaneAddress> into = std::nullopt, ImportOpens opens = ImportOpens::InPane);

}

}
