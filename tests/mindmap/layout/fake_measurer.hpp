/*
 * Stands in for a real text measurer: sizes follow from the byte count and the font size alone,
 * and the requests are recorded so that tests can count them.
 */
#pragma once

// A measurer whose text is 8 units wide per byte, so layouts can be pinned.

#include "mindmap/layout/measure.hpp"

#include <string>
#include <vector>

namespace test {

struct FakeMeasurer : mindmap::layout::Measurer {
    static constexpr float ADVANCE = 8;

    struct Call {
        std::string text;
        float size;
        std::uint16_t weight;
    };
    // Owns copies of the texts, since a view may not outlive the call.
    std::vector<Call> calls;
    int markers { 0 };

    mindmap::layout::LaidOutText node_text(std::string_view text, float size, std::uint16_t weight) override
    {
        calls.push_back({ std::string(text), size, weight });
        return { nullptr, ADVANCE * float(text.size()), size };
    }
    mindmap::layout::LaidOutText note_marker(float size) override
    {
        ++markers;
        return { nullptr, size, size };
    }
};

}
