#pragma once

// The two roads of a command: application commands run in the executor with an
// optional target pane; everything else addressed to a pane's content goes through
// the pane command runner to the note shown in the pane or to its map.

#include "app/message.hpp"
#include "app/split/pane_address.hpp"
#include "command/command.hpp"

#include <optional>

namespace mindmap::editor {
struct MapMessage;
}
namespace note::doc {
struct DocRequest;
}

namespace app {

struct App;

namespace command {

// Runs one application command; a command that is not one gives no task.
Task run(App& app, std::optional<PaneAddress> target, ::command::Command command);
// Gives the message to nobody, to the note over the pane's map or to the map editor.
Task run_in_pane(App& app, PaneAddress address, mindmap::editor::MapMessage message);
// The note's requests: its own answers come back to its pane, the rest is dropped.
Task note_stream_task(kit::core::Task<note::doc::DocRequest> task, PaneAddress address);

}

}
