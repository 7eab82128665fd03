#include "kit/core/event.hpp"

namespace kit::core {

namespace keyboard {

Named function_key(int number)
{
    if (number < 1 || number > 24)
        return Named::Other;
    return static_cast<Named>(static_cast<int>(Named::F1) + number - 1);
}

}

namespace mouse {

Click Click::next(Point position, Button button, Instant time, std::optional<Click> const& previous)
{
    Kind kind = Kind::Single;
    if (previous && previous->button == button && time >= previous->time && time - previous->time <= INTERVAL
        && position.distance(previous->position) < DISTANCE) {
        switch (previous->kind) {
        case Kind::Single:
            kind = Kind::Double;
            break;
        case Kind::Double:
            kind = Kind::Triple;
            break;
        case Kind::Triple:
            kind = Kind::Double;
            break;
        }
    }
    return { position, button, time, kind };
}

}

bool is_window_event(Event const& e)
{
    return e.index() >= Event(window_event::Opened {}).index();
}

}
