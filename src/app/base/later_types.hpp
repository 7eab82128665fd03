#pragma once

// Names of payload types, for headers that hold them behind pointers or references and
// need no more: a text field's edit (kit), and two outcomes defined beside their
// messages in app/base/msg/.

namespace kit::core::editor {
struct Action;
}

namespace app {

struct NoteSaveOutcome;
struct NotebookReadOutcome;

}
