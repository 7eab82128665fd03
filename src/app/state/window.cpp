/*
 * Decides what a pane shows over its map, how it is titled and when it counts as unsaved, and
 * keeps a window's active tab and each tab's focused pane valid as tabs and panes come and go. A
 * pane is built around a map editor and then moved into a tab's grid. insert_tab and cycle_pane
 * change what is active through select_tab and focus_pane, which end a rename in the pane being
 * left before the index or the focus moves.
 */
#include "app/state/window.hpp"

#include "library/file_names.hpp"
#include "mindmap/layout/text_measurer.hpp"
#include "tags/tags.hpp"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

namespace app {

namespace {

std::shared_ptr<mindmap::layout::Measurer>& measurer_slot()
{
    // Made at first use, and shared by the getter and the setter below, so both work on one slot.
    static std::shared_ptr<mindmap::layout::Measurer> slot = std::make_shared<mindmap::layout::TextMeasurer>();
    return slot;
}

}

TabId TabId::next()
{
    // Counts up from 0 for the whole process, so tabs of different windows never share an id.
    // Relaxed order is enough, since only the uniqueness of the number matters.
    static std::atomic<std::uint64_t> counter { 0 };
    return TabId { counter.fetch_add(1, std::memory_order_relaxed) };
}

std::shared_ptr<mindmap::layout::Measurer> const& map_measurer()
{
    return measurer_slot();
}

void set_map_measurer(std::shared_ptr<mindmap::layout::Measurer> measurer)
{
    measurer_slot() = std::move(measurer);
}

Pane::Pane(mindmap::editor::MapEditor editor)
    : map(std::move(editor))
{
}

Pane Pane::of_map(mindmap::Map map, std::optional<Path> path, std::optional<mindmap::editor::FileStamp> known)
{
    return Pane(mindmap::editor::MapEditor(std::move(map), std::move(path), known, map_measurer()));
}

Pane Pane::blank()
{
    return of_map(mindmap::Map::from_main_topic("Start"), std::nullopt, std::nullopt);
}

Pane Pane::new_start(command_palette::CommandPalette chooser)
{
    Pane pane = blank();
    pane.chooser = std::move(chooser);
    return pane;
}

std::optional<note::doc::Doc> Pane::take_note()
{
    // title() looks at the view before the note and the map, so a view left here would go on
    // hiding the map.
    view.reset();
    note_panel = false;
    return note.release();
}

std::optional<mindmap::NodeId> Pane::select_node(mindmap::NodeKey key)
{
    auto node = map.map.find_by_key(key);
    if (!node)
        return std::nullopt;
    // Ending the rename can change the map, so the node found before it must be checked again
    // before it is selected.
    map.commit_rename();
    if (!map.map.is_live(*node))
        return std::nullopt;
    map.select_only(*node);
    return node;
}

void Pane::select_and_reveal_node(mindmap::NodeKey key)
{
    if (auto node = select_node(key))
        map.reveal_node_readably(*node);
}

bool in_a_notebook(settings::Settings const& settings, std::optional<Path> const& path)
{
    if (!path)
        return false;
    return std::any_of(settings.notebooks.begin(), settings.notebooks.end(),
        [&](auto const& notebook) { return base::paths::starts_with(*path, notebook.path); });
}

std::optional<std::string> topic_name(mindmap::editor::MapEditor const& map, settings::Settings const& settings)
{
    if (!map.has_unsaved_changes() || !in_a_notebook(settings, map.path))
        return std::nullopt;
    return library::file_name_from_title(map.map.text_of(map.map.main_topic()));
}

std::string Pane::map_name(settings::Settings const& settings) const
{
    if (!map.path)
        return "Untitled";
    if (auto named = topic_name(map, settings))
        return std::move(*named);
    return library::shown_title(*map.path);
}

std::string Pane::title(settings::Settings const& settings) const
{
    // The order is the order of cover: the New Pane flag wins over a view, a view over a note, and
    // a note over the chooser.
    if (new_pane)
        return "New Pane";
    if (view) {
        switch (view->kind) {
        case PaneView::Kind::Todos:
            return "Todos";
        case PaneView::Kind::Graph:
            return "Graph";
        case PaneView::Kind::Tag:
            return tags::shown_tag(view->tag);
        case PaneView::Kind::Settings:
            return "Settings";
        case PaneView::Kind::KeyboardShortcuts:
            return "Keyboard Shortcuts";
        }
    }
    // Names shown as the sidebar shows them, so no bidi control in one reorders the title.
    if (!note)
        return chooser ? "Tovra" : map_name(settings);
    if (!note_panel)
        return library::shown_title(note->path);
    return map_name(settings);
}

bool Pane::shows_something_over_map() const
{
    return note || view || new_pane || chooser;
}

bool Pane::shows_chooser() const
{
    return chooser && !note && !view && !new_pane;
}

void Pane::tell_about_note(std::string text)
{
    // With neither a card nor a note there is nothing to tell about, and the text is dropped. The
    // note's id and its times_as_file are kept so that shown_notice can tell when the notice no
    // longer applies.
    if (note_panel)
        map.notice = std::move(text);
    else if (note)
        note_notice = NoteNotice { note->doc_id, std::move(text), note->times_as_file };
}

bool Pane::shows_map_notice() const
{
    if (!map.notice)
        return false;
    // A note card leaves the map visible around it, so the map's notice still shows then, but not
    // under a view or a New Pane.
    return !shows_something_over_map() || (note && note_panel && !view && !new_pane);
}

std::optional<std::string_view> Pane::shown_notice() const
{
    // A notice made when times_as_file was 2 stops showing once the count is 3, or once another
    // note is shown. The result is a view of the pane's own text, so it must not be kept past a
    // change of the notice.
    if (note_notice && note && note->doc_id == note_notice->document && note->times_as_file == note_notice->times_as_file && !view && !new_pane)
        return note_notice->text;
    if (shows_map_notice())
        return *map.notice;
    return std::nullopt;
}

bool Pane::is_clean_for_closing() const
{
    // The saved revision is known and current, and no rename would change the map.
    if (map.saved_revision != map.revision || map.rename_pending())
        return false;
    // Both the map and the note count here, whichever is on show, while shown_document_unsaved
    // asks only about the document in place.
    return !note_has_unsaved_changes();
}

bool Pane::shown_document_unsaved() const
{
    // A view, the New Pane or the chooser is what shows: the map below it is not.
    if (view || new_pane || shows_chooser())
        return false;
    // Under a card the document in place is the map, so changes in the card's note do not count.
    if (note && !note_panel)
        return note->has_unsaved_changes();
    return map.has_unsaved_changes();
}

Tab::Tab(Pane first)
    : grid(std::move(first))
    , id(TabId::next())
{
}

Pane& Tab::focused_pane()
{
    // Whoever closes a pane must move the focus on, as remove_pane does, or this finds nothing.
    auto* pane = grid.get(focused);
    assert(pane && "the focused pane exists");
    return *pane;
}

Pane const& Tab::focused_pane() const
{
    auto const* pane = grid.get(focused);
    assert(pane && "the focused pane exists");
    return *pane;
}

Tab* Window::tab(TabId id)
{
    for (auto& t : tabs)
        if (t.id == id)
            return &t;
    return nullptr;
}

Tab const* Window::tab(TabId id) const
{
    return const_cast<Window*>(this)->tab(id);
}

std::optional<std::size_t> Window::tab_index(TabId id) const
{
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i].id == id)
            return i;
    return std::nullopt;
}

std::size_t Window::pane_count() const
{
    std::size_t count = 0;
    for (auto const& t : tabs)
        count += t.grid.size();
    return count;
}

void Window::for_each_pane(std::function<void(Tab&, PaneId, Pane&)> const& visit)
{
    // The visitor must not add or remove tabs or panes, as that would break the iteration.
    for (auto& t : tabs)
        for (auto& [id, pane] : t.grid.panes())
            visit(t, id, pane);
}

void Window::for_each_pane(std::function<void(Tab const&, PaneId, Pane const&)> const& visit) const
{
    for (auto const& t : tabs)
        for (auto const& [id, pane] : t.grid.panes())
            visit(t, id, pane);
}

bool Window::is_blank() const
{
    if (pane_count() != 1)
        return false;
    // Each tab has at least one pane, so a count of one means the active tab holds it.
    auto const& pane = active_tab().focused_pane();
    return !pane.map.path && !pane.map.has_unsaved_changes() && !pane.note;
}

PaneAddress Window::insert_tab(WindowId self, Pane pane)
{
    pane.scale = scale;
    Tab made(std::move(pane));
    // Read before the tab is moved into the vector.
    auto id = made.id;
    // Inserting after the active tab leaves the active index on the same tab, so select_tab can
    // still end the rename there. With active at 1, the new tab lands at 2.
    tabs.insert(tabs.begin() + static_cast<std::ptrdiff_t>(active + 1), std::move(made));
    select_tab(active + 1);
    return { self, id, PaneId { 0 } };
}

void Window::select_tab(std::size_t index)
{
    if (index >= tabs.size() || index == active)
        return;
    // Must run before the index changes, since active_tab() would then be the new tab.
    active_tab().focused_pane().map.commit_rename();
    hovered_pane.reset();
    palette.reset();
    active = index;
}

void Window::focus_pane(TabId tab_id, PaneId pane_id)
{
    auto index = tab_index(tab_id);
    if (!index || !tabs[*index].pane(pane_id))
        return;
    if (*index == active && tabs[*index].focused == pane_id)
        return;
    // Still the pane being left: the index and the focus change only below.
    active_tab().focused_pane().map.commit_rename();
    if (*index != active)
        hovered_pane.reset();
    active = *index;
    tabs[*index].focused = pane_id;
}

std::optional<Pane> Window::remove_pane(TabId tab_id, PaneId pane_id)
{
    auto index = tab_index(tab_id);
    if (!index)
        return std::nullopt;
    auto& t = tabs[*index];
    // In a split only the pane goes and the tab stays. When the closed pane had the focus, it
    // passes to the pane that close() names.
    if (t.grid.size() >= 2) {
        auto closed = t.grid.close(pane_id);
        if (!closed)
            return std::nullopt;
        if (t.focused == pane_id)
            t.focused = closed->second;
        return std::move(closed->first);
    }
    if (!t.pane(pane_id) || tabs.size() == 1)
        return std::nullopt;
    // Taken out before the erase, which destroys the tab and its grid.
    Pane removed = std::move(t.grid.panes().at(pane_id));
    bool was_active = *index == active;
    // Compared with the size before the erase, so it must be worked out here.
    bool active_was_last = active == tabs.size() - 1;
    tabs.erase(tabs.begin() + static_cast<std::ptrdiff_t>(*index));
    if (was_active)
        hovered_pane.reset();
    // Keeps the index on the same tab, or in range. Of three tabs with active 2, removing tab 0 or
    // tab 2 gives 1; with active 1, removing tab 1 leaves 1, which is now the tab that followed.
    if (*index < active || active_was_last)
        --active;
    return removed;
}

void Window::cycle_pane(bool forward)
{
    auto& t = active_tab();
    // The area below the top bar, whose height depends on the number of tabs.
    kit::core::Rectangle bounds { 0, 0, size.width, size.height - top_bar_height() };
    auto regions = t.grid.regions(bounds, PANE_SPACING, PANE_MIN_SIZE);
    std::vector<std::pair<kit::core::Rectangle, PaneId>> order;
    for (auto const& [id, region] : regions)
        order.push_back({ region, id });
    // Stable, so panes at one place keep their id order.
    std::stable_sort(order.begin(), order.end(), [](auto const& a, auto const& b) {
        if (a.first.y != b.first.y)
            return a.first.y < b.first.y;
        return a.first.x < b.first.x;
    });
    auto at = std::find_if(order.begin(), order.end(), [&](auto const& entry) { return entry.second == t.focused; });
    if (at == order.end())
        return;
    auto n = order.size();
    auto i = static_cast<std::size_t>(at - order.begin());
    // Adding n before subtracting keeps the unsigned index from wrapping below zero: of three
    // panes, back from 0 is (0 + 3 - 1) % 3 = 2.
    auto next = forward ? (i + 1) % n : (i + n - 1) % n;
    focus_pane(t.id, order[next].second);
}

}
