#pragma once

#include <string_view>

// The system's own file and message dialogs. Each opens above the window the user is
// in, which takes no input while it is open, and without blocking: the task shows it
// and its answer comes back as one message, so the event loop never runs nested inside
// an update. A dialog given no folder opens in the user's Documents folder.

#include "kit/core/task.hpp"
#include "question.hpp"
#include "save_answer.hpp"

#include <chrono>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::dialog {

using Path = std::filesystem::path;
using Answer = std::function<kit::core::AnyMessage(std::optional<Path>)>;

using Level = platform::Level;

struct Filter {
    std::string name;
    std::vector<std::string> extensions;
};

// A dialog the program raises on its own (the error of work under way, a question of
// another thread) may come up while the user types, unseen: when text was typed in the
// TYPED_BEFORE_NOTICE before it came up (a store of unsaved work, for one, starts a
// second or two after the typing paused), every key (text, Space, Enter, arrows,
// Backspace, shortcuts) reaches the window it stands above until the user turns to the
// dialog (a click on it, Tab or Escape), however long the typing pauses.
inline constexpr std::chrono::seconds TYPED_BEFORE_NOTICE { 3 };

// The error report: the caption, the error's text, one "OK"; no answer.
kit::core::task::Node message_task(std::string caption, std::string text);
// The same report of work the program does on its own, raised as above.
kit::core::task::Node notice_task(std::string caption, std::string text);
// A question with a labelled confirm button and "Cancel": true for the confirm button.
kit::core::task::Node confirm(std::string text, std::string caption, std::string ok_label,
    std::function<kit::core::AnyMessage(bool)> answer);

// One existing file; `start` is where it opens (none: the Documents folder).
kit::core::task::Node pick_file(std::string title, std::vector<Filter> filters, std::optional<Path> start, Answer answer);
// Any number of existing files; a dismissed dialog answers an empty list.
kit::core::task::Node pick_files(std::string title, std::vector<Filter> filters, std::function<kit::core::AnyMessage(std::vector<Path>)> answer);
// A folder that may be made in the dialog; `start` is where it opens (none: the Documents folder).
kit::core::task::Node pick_folder(std::string title, std::optional<Path> start, Answer answer);
// How a save dialog's chosen path (with its extension) maps back to the name the disk
// is to hold: the suggestion is a shown name, its answer may stand for other bytes.
// Empty: the path as chosen.
using OnDisk = std::function<Path(Path const&)>;
// A path to save a note to, always ending in ".md", offered as `stem`. When the path
// answered (the extension replaced, mapped by `on_disk`) names another file that exists
// than the one the dialog asked about, the user is asked before it is answered; Cancel
// answers none.
kit::core::task::Node pick_note_save_path(std::string stem, std::optional<Path> start, OnDisk on_disk, Answer answer);

// A path to save a map to, always ending in ".tovra", asked the same way.
kit::core::task::Node pick_map_save_path(std::string stem, std::optional<Path> start, OnDisk on_disk, Answer answer);
// A path for an export, titled and filtered by its format, always ending in the
// filter's one extension, asked the same way.
kit::core::task::Node pick_export_path(std::string title, Filter filter, std::string stem, OnDisk on_disk, Answer answer);

// "Unsaved changes" for the document's name, with "Save", "Don’t Save" and "Cancel",
// over the window that shows the document.
kit::core::task::Node ask_save_changes(std::string name, kit::core::WindowId about, std::function<kit::core::AnyMessage(SaveAnswer)> answer);
std::string save_changes_question(std::string const& name);

// The chosen path ending in `ext`: "name.txt" to "name.md", "name" to "name.md".
Path with_extension(Path chosen, std::string const& ext);
// The question asked before a replaced extension names an existing file.
std::string replace_question(Path const& path);

// For a thread other than the main one (the update checks): shows the question on
// the main thread, above the window in front, and waits for its answer; its first
// second is an error report's. None when the dialog was closed otherwise, or the
// program ended first.
std::optional<std::size_t> ask_and_wait(platform::Question const& question);

// What the program says when it cannot open its windows (no usable display).
inline constexpr std::string_view NO_WINDOW = "the application window could not be created";

// The widget application the dialogs need, made before the toolkit starts; it lives as
// long as the handle (on the caller's stack, so it ends before Qt's exit routines).
// Without a usable display it ends the process with NO_WINDOW and exit code 1.
std::shared_ptr<void> start_application();

}
