#pragma once

#include "app/base/message.hpp"
#include "keymap/file.hpp"

namespace app::msg {

// What stands at the place of keymap.json, read again after it changed.
struct KeymapLoaded {
    static constexpr MessageKind KIND = MessageKind::KeymapLoaded;

    keymap::file::Found found {};
};

}
