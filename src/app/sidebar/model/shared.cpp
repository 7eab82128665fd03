#include "app/sidebar/model/shared.hpp"

namespace app::sidebar {

void advance(SharedSidebar& sidebar, Instant now)
{
    if (auto& slide = sidebar.slide) {
        slide->current = eased_fraction(slide->from, slide->to, now - slide->start);
        // Once its time is up the easing returns `to` itself, so this exact comparison ends the
        // slide.
        if (slide->current == slide->to)
            slide.reset();
    }
    sidebar.recent.advance(now);
    if (sidebar.todo_groups)
        advance_todo_groups(*sidebar.todo_groups, now);
}

bool animates(SharedSidebar const& sidebar)
{
    return sidebar.slide || sidebar.recent.animating() || (sidebar.todo_groups && todo_groups_animate(*sidebar.todo_groups));
}

float reveal(SharedSidebar const& sidebar, bool hidden)
{
    if (sidebar.slide)
        return sidebar.slide->current;
    return hidden ? 0.0f : 1.0f;
}

}
