/*
 * Builds subscriptions of one recipe for the kit's own sources and keeps identities distinct,
 * since identity decides which streams keep running.
 */
#include "kit/core/subscription.hpp"

#include <fmt/format.h>

#include <unordered_map>

namespace kit::core {

Subscription<Instant> every(std::chrono::duration<double> period)
{
    auto const ns = std::chrono::duration_cast<std::chrono::nanoseconds>(period);
    // The period is part of the identity, so changing it starts a new timer.
    return Subscription<Instant>::from_recipes({ sub::Recipe { fmt::format("every/{}", ns.count()), sub::Every { ns }, {} } });
}

Subscription<Instant> frames()
{
    return Subscription<Instant>::from_recipes({ sub::Recipe { "frames", sub::Frames {}, {} } });
}

namespace window {

Subscription<WindowId> close_requests()
{
    return Subscription<WindowId>::from_recipes({ sub::Recipe { "close-requests", sub::CloseRequests {}, {} } });
}

Subscription<WindowId> close_events()
{
    return Subscription<WindowId>::from_recipes({ sub::Recipe { "close-events", sub::WindowClosed {}, {} } });
}

}

void number_duplicates(std::vector<sub::Recipe>& recipes)
{
    std::unordered_map<std::string, int> seen;
    for (auto& r : recipes) {
        // Three recipes called "frames" become "frames", "frames#1" and "frames#2"; their order
        // must stay stable for each to keep its stream.
        int const n = seen[r.identity]++;
        if (n > 0)
            r.identity += fmt::format("#{}", n);
    }
}

}
