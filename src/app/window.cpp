/*
 * Works out the names of panes and documents, hands out document ids and tells whether a window is
 * still blank.
 */
#include "app/window.hpp"

#include <atomic>

namespace app {

std::string document_name(std::optional<Path> const& path)
{
    if (!path || path->filename().empty())
        return "Untitled";
    return path->stem().string();
}

std::uint64_t next_document_id()
{
    static std::atomic<std::uint64_t> counter { 1 };
    // The value before the step is returned: the first id is 1, and 0 stays a Pane's default.
    return counter++;
}

Pane Pane::new_start(PaneId id)
{
    Pane pane;
    pane.id = id;
    pane.chooser = true;
    pane.document = next_document_id();
    return pane;
}

std::string Pane::title() const
{
    if (new_pane)
        return "New Pane";
    if (note_path)
        return document_name(note_path);
    if (chooser)
        return "Tovra";
    return document_name(map_path);
}

bool Window::is_blank() const
{
    std::size_t count = 0;
    Pane const* only = nullptr;
    for (auto const& tab : tabs)
        for (auto const& [id, pane] : tab.panes) {
            ++count;
            only = &pane;
        }
    // The count is tested first, since the pointer is null without panes.
    return count == 1 && !only->map_path && !only->note_path && !only->has_unsaved_changes();
}

}
