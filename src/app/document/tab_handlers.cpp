// The arms of a window's tab bar: a tab chosen, lit or closed with its documents.

#include "app/state/handlers.hpp"
#include "app/base/msg/close_tab_requested.hpp"
#include "app/base/msg/tab_hovered.hpp"
#include "app/base/msg/tab_pressed.hpp"
#include "app/document/close.hpp"

namespace app {

Task handle(App& app, msg::TabPressed&& m)
{
    return document::select_tab(app, m.window, m.tab);
}

Task handle(App& app, msg::TabHovered&& m)
{
    document::hover_tab(app, m.window, m.tab, m.hover);
    return Task::none();
}

Task handle(App& app, msg::CloseTabRequested&& m)
{
    return document::close_tab_panes(app, m.window, m.tab);
}

}
