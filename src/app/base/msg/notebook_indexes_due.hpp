#pragma once

#include "app/base/message.hpp"

#include <cstdint>

namespace app::msg {

// A notebook read was merged into the library; what is derived from its files follows,
// each step in an update of its own so that the window draws between them.
struct NotebookIndexesDue {
    static constexpr MessageKind KIND = MessageKind::NotebookIndexesDue;

    enum class Step : std::uint8_t {
        TodoIndex, // the todo index and the scans of files new or changed
        TodoIndexFiles, // the next files of the todo index's rebuild under way
        Summaries, // the summaries of files new or changed
        SummaryFiles, // the next files of the summaries' listing under way
    };
    Step step { Step::TodoIndex };
    // TodoIndexFiles, SummaryFiles: the rebuild's or the listing's number, so the steps
    // of one it replaced end.
    std::uint64_t rebuild { 0 };
};

}
