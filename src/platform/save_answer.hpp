#pragma once

#include <cstdint>

namespace platform::dialog {

// The answer of the unsaved-changes question.
enum class SaveAnswer : std::uint8_t {
    Save = 0,
    DontSave = 1,
    Cancel = 2,
};

}
