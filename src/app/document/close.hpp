#pragma once

// The tab bar and closing: tabs selected and dragged, and closing from the outside in
// (a window walks its panes and asks about unsaved work one pane at a time).

#include "app/base/message.hpp"
#include "app/base/msg/tab_hovered.hpp"
#include "app/base/pane_address.hpp"

#include <cstdint>
#include <vector>

namespace app {
struct App;
}

namespace app::document {

// Makes the tab the window's active one; the press may go on to drag it.
Task select_tab(App& app, WindowId window, TabId tab);
// The pointer over a tab; with a tab pressed, that tab moves to where the pointer is.
void hover_tab(App& app, WindowId window, TabId tab, TabHover hover);
// Which way the tab switch goes, round the window's tabs.
enum class TabStep : std::uint8_t {
    Next,
    Previous,
};
// Makes the tab after or before the active one active, wrapping round.
Task switch_tab(App& app, WindowId window, TabStep step);
std::vector<PaneAddress> tab_pane_addresses(App const& app, WindowId window, TabId tab);
Task close_tab_panes(App& app, WindowId window, TabId tab);
// Saves the map of the pane being closed; one without a file asks for its place,
// starting in the pane's notebook.
Task save_for_close(App& app, PaneAddress address);
// Stops a close or a quit under way, as a Cancel answer does.
void cancel_close(App& app, WindowId window);

// Ends the program: every road that quits comes here. The windows close one after
// another in window order, each asking about its unsaved work over itself, the next
// once the one before is gone; a Cancel stops the quit and leaves the rest open.
Task quit(App& app);
// The unsaved work could not be kept at the end: a quit chosen all the same closes every
// window without it.
Task lose_work_answered(App& app, bool quit);
// While the program quits, the close of the first window not yet closing.
Task close_next_window(App& app);
// Closes the window, asking about unsaved work one pane at a time; the last window's
// close quits.
Task close_window(App& app, WindowId window);
// Removes the pane, its tab with its last pane, and closes the window with its last.
Task close_tab(App& app, PaneAddress address);
// Closes what the pane shows, asking first where work would be lost.
Task close_pane_document(App& app, PaneAddress address);
// The pane's document was closed, saved, put away or dropped, whichever the answer:
// the pane leaves its window, but a window's last pane, unless the window closes,
// stays as its start page. Every close of a document ends here.
Task close_emptied_pane(App& app, PaneAddress address);

}
