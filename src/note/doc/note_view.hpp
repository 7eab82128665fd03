#pragma once

#include <cstdint>

namespace note::doc {

// How a note is shown; the numbers are those of the view switch.
enum class NoteView : std::uint8_t {
    Page = 0,
    Board = 1,
    Source = 2,
};

}
