// Following files that moved outside the program or went to the Recycle Bin: every
// place that remembers a path by value takes the new one, or forgets it.

#include "app/state/app.hpp"
#include "base/paths.hpp"
#include "app/document/document.hpp"
#include "app/opening/opening.hpp"
#include "app/document/open.hpp"
#include "app/document/keep.hpp"
#include "app/sidebar/model/lookups.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <functional>

namespace app {

namespace {

// The path after the move from `from` to `to`, when it is `from` or lies below it.
std::optional<Path> moved(Path const& path, Path const& from, Path const& to)
{
    if (!base::paths::starts_with(path, from))
        return std::nullopt;
    auto rest = path.lexically_relative(from);
    if (rest.empty() || rest == ".")
        return to;
    return to / rest;
}

// Replaces the path in place when it follows the move; gives whether it did.
bool follow(Path& path, Path const& from, Path const& to)
{
    auto next = moved(path, from, to);
    if (!next)
        return false;
    path = std::move(*next);
    return true;
}

bool follow_all(std::vector<Path>& paths, Path const& from, Path const& to)
{
    bool changed = false;
    for (auto& path : paths)
        changed = follow(path, from, to) || changed;
    return changed;
}

bool follow_recent(std::vector<settings::Recent>& recent, Path const& from, Path const& to)
{
    bool changed = false;
    for (auto& entry : recent)
        changed = follow(entry.path, from, to) || changed;
    // A path now named twice keeps its first, newer entry.
    std::vector<settings::Recent> kept;
    for (auto& entry : recent)
        if (std::none_of(kept.begin(), kept.end(), [&](auto const& k) { return base::paths::same(k.path, entry.path); }))
            kept.push_back(std::move(entry));
    recent = std::move(kept);
    return changed;
}

bool follow_folded(std::set<Path, settings::PathLess>& folded, Path const& from, Path const& to)
{
    std::vector<Path> followed;
    for (auto it = folded.begin(); it != folded.end();) {
        if (auto next = moved(*it, from, to)) {
            followed.push_back(std::move(*next));
            it = folded.erase(it);
        } else {
            ++it;
        }
    }
    folded.insert(followed.begin(), followed.end());
    return !followed.empty();
}

// Work that waits for a file (a rename under way in a window's sidebar, a place to show
// once a document opens) takes the path `where` gives for its file, or is dropped
// when it gives none: the file went to the Recycle Bin.
void follow_waiting_work(App& app, std::function<std::optional<Path>(Path const&)> const& where)
{
    auto follow_or_drop = [&]<class Work>(std::optional<Work>& work, auto path_of) {
        if (!work)
            return;
        if (auto next = where(path_of(*work)))
            path_of(*work) = std::move(*next);
        else
            work.reset();
    };
    // A sidebar rename follows its entry; a name it only offered, not typed into, is
    // offered anew for where the entry went (a new note saved under its title), so a
    // later click does not rename the moved file back.
    std::vector<indexes::SharedNotebook> const no_notebooks;
    auto const& notebooks = app.library ? app.library->notebooks : no_notebooks;
    for (auto& [id, window] : app.windows) {
        auto& rename = window.sidebar.rename;
        if (!rename)
            continue;
        auto next = where(rename->path);
        if (!next) {
            rename.reset();
            continue;
        }
        if (*next == rename->path)
            continue;
        bool const offered = rename->text == sidebar::rename_text(notebooks, rename->path);
        rename->path = std::move(*next);
        if (offered)
            rename->text = sidebar::rename_text(notebooks, rename->path);
    }
    auto& pending = app.pending_work;
    follow_or_drop(pending.reveal, [](auto& reveal) -> Path& { return reveal.path; });
    follow_or_drop(pending.open, [](auto& open) -> Path& { return open.path; });
    follow_or_drop(pending.note_panel, [](auto& panel) -> Path& { return panel.second; });
    follow_or_drop(pending.new_note, [](auto& made) -> Path& { return made.second; });
    follow_or_drop(pending.split_document, [](Path& path) -> Path& { return path; });
    follow_or_drop(pending.todo, [](auto& todo) -> Path& { return todo.path; });
}

}

Task App::follow_moved_path(Path const& from, Path const& to)
{
    follow_waiting_work(*this, [&](Path const& path) { return moved(path, from, to).value_or(path); });
    for_each_pane([&](PaneAddress, Pane& pane) {
        if (pane.map.path)
            follow(*pane.map.path, from, to);
        if (pane.note)
            follow(pane.note->path, from, to);
    });
    for (auto& note : saving.kept_notes)
        follow(note.path, from, to);
    for (auto& kept : saving.kept_maps)
        if (kept.map.path)
            follow(*kept.map.path, from, to);
    // The windows a quit under way remembers reopen at the next start where their
    // documents are now.
    (void)follow_all(saving.window_documents, from, to);
    // A recent document keeps its place in the list under its new name.
    bool changed = follow_recent(settings.recent, from, to);
    changed = follow_folded(settings.folded, from, to) || changed;
    changed = follow_all(settings.journals, from, to) || changed;
    changed = follow_all(settings.favorites, from, to) || changed;
    return changed ? save_settings() : Task::none();
}

Task App::follow_map_path(std::optional<Path> const& before, std::optional<Path> const& after)
{
    if (!after)
        return before ? load_notebooks() : Task::none();
    if (before && base::paths::same(*before, *after))
        return Task::none();
    // An old file still there was copied by Save As: what names it stays with it. One
    // that is gone was renamed by the save, and everything that named it follows.
    std::error_code error;
    auto followed = before && !std::filesystem::exists(*before, error) ? follow_moved_path(*before, *after) : Task::none();
    return Task::batch(std::move(followed), document::recent_and_save(*this, *after), load_notebooks());
}

Task opening::follow_moved_paths(App& app, std::vector<PathPair> const& moves)
{
    std::vector<Task> saves;
    for (auto const& [from, to] : moves)
        saves.push_back(app.follow_moved_path(from, to));
    return Task::batch(std::move(saves));
}

Task opening::recycled(App& app, Path const& path)
{
    return went_away(app, path, Leaving::ToTrash);
}

namespace {

std::string quoted(Path const& path)
{
    return "\u201c" + unicode::from_utf8_lossy(path.filename().string()) + "\u201d";
}

std::string went_away_words(Path const& document)
{
    return quoted(document) + " was deleted or moved away";
}

// The document is told once, whichever of its paths is reported gone later.
bool told_already(std::optional<std::string_view> shown, Path const& document)
{
    return shown && shown->starts_with(went_away_words(document));
}

}

std::string opening::went_away_notice(Path const& document, Path const& gone)
{
    // A save never makes a folder that went (it may be a disk no longer there).
    if (!base::paths::same(document, gone))
        return went_away_words(document) + " with its folder " + quoted(gone) + ". Save As keeps it elsewhere.";
    return went_away_words(document) + ". Saving puts it back.";
}

Task opening::went_away(App& app, Path const& path, Leaving how)
{
    auto below = [&](Path const& p) { return base::paths::starts_with(p, path); };
    // Sent to the Trash, its unsaved text went into the file first; gone otherwise, a
    // document with unsaved changes stays where it is, told once that its file went.
    bool const keeps_unsaved = how == Leaving::Outside;
    follow_waiting_work(app, [&](Path const& p) { return below(p) ? std::nullopt : std::optional(p); });
    std::vector<PaneAddress> emptied;
    std::vector<PaneAddress> told;
    app.for_each_pane([&](PaneAddress address, Pane& pane) {
        // Its note goes with whatever it held. A note shown in the pane's place leaves
        // the start page there, as a map does, never the map it hid (an empty one, or
        // one shown earlier with its notice of then); a card over its map leaves the map
        // it belongs to.
        bool const card = pane.note_panel && !pane.view;
        bool note_gone = pane.note && below(pane.note->path);
        if (note_gone && keeps_unsaved && pane.note->has_unsaved_changes()) {
            note_gone = false;
            told.push_back(address);
        }
        if (note_gone)
            (void)pane.take_note();
        bool map_gone = pane.map.path && below(*pane.map.path);
        if (map_gone && keeps_unsaved && pane.map.has_unsaved_changes()) {
            map_gone = false;
            if (!told_already(pane.map.notice, *pane.map.path))
                pane.map.notice = went_away_notice(*pane.map.path, path);
        }
        if ((note_gone && !card) || map_gone)
            emptied.push_back(address);
    });
    // A note shown in several panes is told once, in all of them.
    for (auto const& address : told)
        if (auto const* pane = app.pane(address); pane && pane->note) {
            if (!told_already(pane->shown_notice(), pane->note->path))
                document::tell_about_note(app, address, went_away_notice(pane->note->path, path));
        }
    std::vector<Task> tasks;
    for (auto const& address : emptied)
        tasks.push_back(document::show_chooser(app, address));
    // Kept work is unsaved work: only the Trash, which holds its text, forgets it.
    if (!keeps_unsaved)
        document::forget_kept_under(app, path);
    auto favorites = app.settings.favorites.size();
    std::erase_if(app.settings.favorites, below);
    if (favorites != app.settings.favorites.size())
        tasks.push_back(app.save_settings());
    // A change outside is read by the watcher that reported it.
    if (how == Leaving::ToTrash)
        tasks.push_back(app.load_notebooks());
    return Task::batch(std::move(tasks));
}

}
