#pragma once

// The queue the pull parser gives its events from, and the one way events are put in it.

#include "commonmark/commonmark.hpp"

#include <vector>

namespace commonmark::queue {

// Appends an event of `kind` over `range`, every other field as a default Event has it, and
// gives it to fill in. Most of a stream is short texts and breaks, so this is hot: the event
// is copied from one blank event, since clearing its bytes in place takes a slow string
// store, and an event built aside and copied in is read back before its stores are done.
inline Event& append(std::vector<Event>& queue, EventKind kind, Range range)
{
    static constexpr Event BLANK {};
    Event& event = queue.emplace_back(BLANK);
    event.kind = kind;
    event.range = range;
    return event;
}

} // namespace commonmark::queue
