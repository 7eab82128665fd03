// A palette's messages: typing, the selection, the wheel, choosing a row and closing,
// and what a chosen row does in each mode.

#include "app/state/app.hpp"
#include "app/command_palette/model/entries.hpp"
#include "app/command_palette/update.hpp"
#include "app/todos/update.hpp"
#include "app/state/handlers.hpp"
#include "app/document/maps.hpp"
#include "app/document/open.hpp"
#include "app/base/msg/palette_documents.hpp"
#include "app/files/journal.hpp"
#include "app/split/split.hpp"
#include "mindmap/editor/message.hpp"
#include "unicode/case.hpp"
#include "ui/icons/kind.hpp"

namespace app {

namespace command_palette {

namespace {

using Tag = PaletteMessage::Tag;
using ModeTag = PaletteMode::Tag;

bool searches_notebooks(CommandPalette const& palette)
{
    // Only these two modes take hits, matching the modes accepts_hits lets through; a mode added
    // to one test needs adding to the other.
    return palette.in_mode(ModeTag::Chooser) || palette.in_mode(ModeTag::SearchNotebooks);
}

Task run_action(App& app, PaneAddress address, PaletteMode mode, PaletteAction action)
{
    // The branch is picked by the action's type at compile time. The last one serves OpenHit, so a
    // type added to PaletteAction falls into it unless it gets a branch of its own.
    return std::visit(
        [&](auto& a) -> Task {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, RunCommand>) {
                return app.apply_map_message(address, mindmap::editor::MapMessage { mindmap::editor::MapMessage::Command { a.command } });
            } else if constexpr (std::is_same_v<A, OpenDocument>) {
                // The mode matters for this action alone: OpenInThisPane uses the pane stored in
                // the mode, OpenInNewPane splits the window, and the other modes use the address
                // the message came with.
                switch (mode.tag) {
                case ModeTag::OpenInNewPane:
                    return document::open_in_split(app, address.window,
                        mode.direction == SplitDirection::Right ? kit::core::SplitAxis::Vertical : kit::core::SplitAxis::Horizontal, a.path);
                case ModeTag::OpenInThisPane:
                    return app.open_path(mode.target, a.path);
                default:
                    return app.open_path(address, a.path);
                }
            } else if constexpr (std::is_same_v<A, OpenTodo>) {
                return todos::update(app, address, todos::TodosMessage { todos::TodosMessage::OpenNote { a.path, a.index } });
            } else if constexpr (std::is_same_v<A, JournalFolder>) {
                return files::new_journal_entry(app, address, a.path);
            } else if constexpr (std::is_same_v<A, ShowTag>) {
                return todos::update(app, address, todos::TodosMessage { todos::TodosMessage::ShowTag { a.name } });
            } else {
                return document::open_at(app, address, a.path, a.kind, a.place);
            }
        },
        action);
}

Task submit(App& app, PaneAddress address, std::size_t row)
{
    // update calls this only after finding a palette at the same address, which is why the pointer
    // is used without a test.
    auto* palette = addressed_palette(app, address);
    // Action and mode are copied out because closing a window palette destroys the record that
    // holds them. A row out of range leaves the action empty.
    std::optional<PaletteAction> action;
    if (auto const* entry = row_entry(*palette, row))
        action = entry->action;
    auto const mode = palette->mode;
    // A window palette closes even when no row was chosen, and the keyboard goes back
    // to the note it was over, before the row's own focus changes; a chooser stays.
    auto back = Task::none();
    if (auto* w = app.window(address.window); w && w->palette)
        back = command_palette::close(app, address);
    if (!action)
        return back;
    // The palette was closed above, before the action runs, so closing cannot undo anything the
    // action changes in the window.
    return Task::batch(std::move(back), run_action(app, address, mode, std::move(*action)));
}

}

Task start_search(App& app, PaneAddress address, std::string const& query)
{
    auto search = library::search::start(app.search_snapshot, app.file_summaries, query);
    if (!search)
        return Task::none();
    // The answer carries the address and its query along, so that add_palette_results can look the
    // palette up again and tell whether the query still holds.
    return std::move(*search).map([address](library::search::SearchAnswer answer) {
        auto hits = std::make_shared<std::vector<library::search::SearchHit>>(std::move(answer.hits));
        return Message(msg::PaletteDocuments { address, std::move(answer.query), std::move(hits) });
    });
}

Task search_again(App& app)
{
    std::vector<Task> searches;
    for (auto const& [id, w] : app.windows) {
        // A window palette belongs to no single pane, so the focused pane's address is used;
        // addressed_palette finds the palette from any address in that window.
        if (w.palette && searches_notebooks(*w.palette))
            if (auto address = app.focused_pane(id))
                searches.push_back(start_search(app, *address, w.palette->query));
    }
    // A start pane's chooser searches the notebooks too; while a window palette covers
    // it, its hits would be dropped, so it is searched again only when it shows.
    std::vector<std::pair<PaneAddress, std::string>> choosers;
    // Addresses and queries are copied during the walk, and the searches start only after it has
    // ended.
    app.for_each_pane([&](PaneAddress address, Pane const& pane) {
        auto const* w = app.window(address.window);
        if (pane.shows_chooser() && w && !w->palette)
            choosers.emplace_back(address, pane.chooser->query);
    });
    for (auto const& [address, query] : choosers)
        searches.push_back(start_search(app, address, query));
    return Task::batch(std::move(searches));
}

Task switch_document(App& app, PaneAddress address)
{
    // The pane is focused first because open_in_mode ends a rename in whichever pane has the
    // focus. The address is also kept in the mode, so the chosen document opens in this pane even
    // if the focus moves later.
    if (auto* w = app.window(address.window))
        w->focus_pane(address.tab, address.pane);
    return command_palette::open_in_mode(app, address.window, PaletteMode::in_this_pane(address));
}

CommandPalette* addressed_palette(App& app, PaneAddress address)
{
    auto* w = app.window(address.window);
    if (!w)
        return nullptr;
    // The window's palette comes before any chooser, so while it is open a message from any pane
    // of the window reaches it. The pointer is invalid once that palette is closed.
    if (w->palette)
        return &*w->palette;
    auto* pane = app.pane(address);
    return pane && pane->shows_chooser() ? &*pane->chooser : nullptr;
}

Task update(App& app, PaneAddress address, PaletteMessage message)
{
    auto* palette = addressed_palette(app, address);
    if (!palette)
        return Task::none();
    switch (message.tag) {
    case Tag::QueryChanged:
        // Filtering comes first because it stores the query the search is started with. Fuzzy rows
        // change at once, while notebook hits follow later through handle.
        filter(*palette, message.text);
        return searches_notebooks(*palette) ? start_search(app, address, palette->query) : Task::none();
    case Tag::SelectPrevious:
        select_previous(*palette);
        return Task::none();
    case Tag::SelectNext:
        select_next(*palette);
        return Task::none();
    case Tag::Submit:
        return submit(app, address, palette->selected);
    case Tag::SubmitRow:
        return submit(app, address, message.row);
    case Tag::TypeText: {
        // The text is added at the end of the stored query, so "ab" and a typed "c" filter for
        // "abc", and the cursor is sent to the end to match.
        filter(*palette, palette->query + message.text);
        auto const input = palette->input;
        auto search = searches_notebooks(*palette) ? start_search(app, address, palette->query) : Task::none();
        return Task::batch(Task(kit::core::focus(input)), Task(kit::core::move_cursor_to_end(input)), std::move(search));
    }
    case Tag::Scrolled:
        scroll(*palette, message.wheel);
        return Task::none();
    case Tag::Close:
        if (auto* w = app.window(address.window); w && w->palette)
            return command_palette::close(app, address);
        // A chooser is not removed: its query is cleared, which drops its hits and brings back the
        // recent documents if it has any, and its field keeps the keyboard.
        filter(*palette, {});
        return kit::core::focus(palette->input);
    }
    return Task::none();
}

}

Task command_palette::close(App& app, PaneAddress address)
{
    auto* w = app.window(address.window);
    if (!w)
        return Task::none();
    // Pointers into the window's palette end here, so callers must copy what they need from it
    // first.
    w->palette.reset();
    // Taking the noted widget also clears the note, so a later close cannot send the keyboard to
    // an outdated one. With nothing noted, the keyboard goes to the note at the address.
    if (auto held = std::exchange(w->keys_before_palette, std::nullopt))
        return Task(kit::core::focus(std::move(*held)));
    return split::keyboard_to_note(app, address);
}

namespace command_palette {

void add_palette_results(App& app, PaneAddress address, std::string const& query, std::vector<library::search::SearchHit> hits)
{
    // The answer comes some time after its search, so the palette is looked up anew. It may be
    // gone, in another mode or hold another query, and then the hits are dropped.
    auto* palette = addressed_palette(app, address);
    if (!palette || !accepts_hits(*palette, query))
        return;
    std::vector<PaletteEntry> entries;
    entries.reserve(hits.size());
    for (auto& hit : hits) {
        PaletteEntry entry;
        // Without a library there are no notebooks to build the entry from, so title, key and icon
        // come from the hit alone and the detail stays empty.
        if (app.library) {
            entry = command_palette::document_entry(app.library->notebooks, indexes::board_lookup(app.todo_index), hit.path, hit.kind, hit.title);
        } else {
            entry.title = hit.title;
            entry.key = unicode::to_lower(hit.title);
            entry.icon = ui::icons::document_icon(hit.kind == library::DocumentKind::Map, false);
        }
        // Set after both branches, replacing any action document_entry gave, so that choosing the
        // row opens the document at the place of the hit.
        entry.action = OpenHit { std::move(hit.location), hit.path, hit.kind };
        entry.snippet = std::move(hit.snippet);
        entries.push_back(std::move(entry));
    }
    // An empty list is merged too, which clears the hits left from an earlier query.
    merge_hits(*palette, std::move(entries));
}

}

Task handle(App& app, msg::PaletteDocuments&& m)
{
    // The move empties the shared vector, so a message's hits can be handed over only once.
    if (m.hits)
        command_palette::add_palette_results(app, m.address, m.query, std::move(*m.hits));
    return Task::none();
}

}
