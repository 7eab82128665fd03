#pragma once

// Names of payload types, for headers that hold them behind pointers or references and
// need no more: a text field's edit (kit), a note save's outcome defined beside its
// message in app/base/msg/, and a notebook read's (app/opening/model/read_outcome.hpp).

namespace kit::core::editor {
struct Action;
}

namespace app {

struct NoteSaveOutcome;

}

namespace app::opening {

struct NotebookReadOutcome;

}
