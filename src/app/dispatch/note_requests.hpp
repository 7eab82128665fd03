#pragma once

// What a note shown in a pane asks of the application: the messages the application
// answers itself before the note sees them (tags, backlinks, menu candidates, find
// steps), and the requests its updates end in (links to open, images to pick).

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

#include <optional>
#include <string>

namespace app {
struct App;
}
namespace note {
struct NoteMessage;
}
namespace note::doc {
struct DocRequest;
}

namespace app::dispatch::note_requests {

// The application's own arm for a note message, or none when the note takes it.
std::optional<Task> take(App& app, PaneAddress address, note::NoteMessage const& message);

// The answer to a request of the note in the pane.
Task answer(App& app, PaneAddress address, note::doc::DocRequest const& request);

// "“{}” isn’t a web page. It may open a file or another app." for the link.
std::string link_question(std::string const& target);

}
