#pragma once

// Payload types that the subsystems owning them declare; messages carry them behind
// shared pointers so the message headers need only their names.

namespace kit::core::editor {
struct Action;
}

namespace app {

struct ShortcutsMessage;
struct MapSaveOutcome;
struct NoteSaveOutcome;
struct ImportOutcome;
struct NotebookReadOutcome;
struct TodoScan;
struct LibraryIndex;

}
