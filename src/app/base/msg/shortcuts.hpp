#pragma once

#include "app/base/message.hpp"
#include "keymap/edit.hpp"
#include "keymap/keymap.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace app {

// What the window records keys for.
struct KeyRecording {
    keymap::Action action {};
    // The binding the recorded keys replace; none when a binding is added.
    std::optional<keymap::KeymapEdit> replacing {};

    bool operator==(KeyRecording const&) const = default;
};

// What the controls of the Keyboard Shortcuts window send.
struct ShortcutsMessage {
    struct Query {
        std::string text;
    };
    struct StartRecording {
        KeyRecording recording;
    };
    struct CancelRecording { };
    struct Edit {
        keymap::KeymapEdit edit;
    };
    struct Reset {
        keymap::Action action;
    };
    struct OpenKeymapFile { };
    struct KeymapFileReady {
        std::optional<std::filesystem::path> path;
    };
    struct Saved {
        std::optional<std::string> error;
    };

    std::variant<Query, StartRecording, CancelRecording, Edit, Reset, OpenKeymapFile, KeymapFileReady, Saved> value;
};

}

namespace app::msg {

// A message of the Keyboard Shortcuts view.
struct Shortcuts {
    static constexpr MessageKind KIND = MessageKind::Shortcuts;

    std::shared_ptr<ShortcutsMessage> message {};
};

}
