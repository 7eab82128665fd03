#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kit::widget {

// The undo history of a one-line field: its value and selection before each of its
// own edits, so Ctrl+Z takes the field's typing back, a run of typed characters at a
// time, and Ctrl+Y or Ctrl+Shift+Z brings it again.
class FieldHistory {
public:
    static constexpr std::size_t LIMIT = 100;

    struct State {
        std::string value;
        std::size_t cursor { 0 };
        std::size_t anchor { 0 };
    };

    // Before an edit that leaves the caret at `caret_after`. A typed character right
    // after the one typed last, with nothing selected, joins its step.
    void record(State before, std::size_t caret_after, bool typed);
    // The state to go back to from `now`, which the other one then brings back; none
    // when there is nothing to take back.
    std::optional<State> undo(State now);
    std::optional<State> redo(State now);
    // The value was put in by the application: the steps were of another text.
    void forget();

private:
    std::vector<State> m_undo; // the newest last
    std::vector<State> m_redo;
    // Where the caret stood after the last typed character, while typing goes on.
    std::optional<std::size_t> m_typed_until;
};

}
