// What the sidebar of a window does with its entries beyond hovering and folding:
// opening them in the pane or a new tab, and renaming them.

#include "app/state/app.hpp"
#include "app/files/files.hpp"
#include "app/split/split.hpp"
#include "app/base/msg/file_renamed.hpp"
#include "app/sidebar/model/lookups.hpp"
#include "app/document/open.hpp"
#include "keymap/chord.hpp"
#include "library/file_moves.hpp"
#include "library/link_rewrites.hpp"

namespace app {

namespace {

// Opens sidebar paths and carries a rename from its field to the library. Beginning a rename
// stores a `sidebar::Rename` in the window; submitting takes it out again, trims the text and then
// does nothing more, renames the main topic of a map that a pane shows, or starts a library task.
// Both library tasks end in `renamed`, which turns success and failure alike into
// `msg::FileRenamed`, so one message reports either outcome.
Message renamed(library::MoveResult result, bool folder)
{
    if (result.has_error())
        return Message(msg::FileRenamed { base::Err { std::move(result).error() }, folder });
    auto& moved = result.value();
    return Message(msg::FileRenamed { PathPair { moved.old_path, moved.new_path }, folder });
}

std::string trimmed(std::string_view text)
{
    auto const blank = " \t\r\n\f\v";
    auto first = text.find_first_not_of(blank);
    if (first == std::string_view::npos)
        return {};
    auto last = text.find_last_not_of(blank);
    // A first non-blank character guarantees a last one, so `last` needs no check. For "  Plan \n"
    // `first` is 2 and `last` is 5, which takes 4 characters: "Plan".
    return std::string(text.substr(first, last - first + 1));
}

}

Task files::open_path_by_modifier(App& app, PaneAddress address, Path path)
{
    if (app.modifiers & keymap::modifier::CTRL)
        return document::open_in_new_tab(app, address.window, std::move(path));
    return app.open_path(address, std::move(path));
}

Task files::begin_sidebar_rename(App& app, PaneAddress address, Path path, Listing listing)
{
    bool const listed = listing == Listing::Listed;
    auto* w = app.window(address.window);
    if (!w)
        return Task::none();
    auto field = kit::core::Id::unique();
    // Worked out before `path` is moved into the rename state below. Without a library the text
    // comes from an empty notebook list.
    auto text = app.library ? sidebar::rename_text(app.library->notebooks, path) : sidebar::rename_text({}, path);
    w->sidebar.rename = sidebar::Rename { .path = std::move(path), .text = std::move(text), .field = field, .shown = listed, .back_to = address };
    w->sidebar.pressed.reset();
    // The state is stored either way, but an entry that is not listed has no field shown that
    // could take the focus.
    if (!listed)
        return Task::none();
    return split::focus_field_task(field);
}

Task files::start_sidebar_rename(App& app, PaneAddress address, Path path, Listing listing)
{
    // Drops the folds above the entry and keeps its own: with `a`, `a/b` and `c` folded, renaming
    // `a/b` unfolds only `a`. This has to run before `path` is moved away.
    auto const unfolded = std::erase_if(app.settings.folded, [&](Path const& f) { return base::paths::starts_with(path, f) && !base::paths::same(path, f); });
    auto rename = begin_sidebar_rename(app, address, std::move(path), listing);
    if (unfolded == 0)
        return rename;
    return Task::batch(app.save_settings(), std::move(rename));
}

Task files::rename_document(App& app, WindowId id)
{
    auto* w = app.window(id);
    if (!w || !w->sidebar.rename)
        return Task::none();
    auto rename = std::move(*w->sidebar.rename);
    // Moving the value out leaves the optional engaged, so the reset is what ends the rename,
    // before any of the returns below.
    w->sidebar.rename.reset();
    auto back = split::keyboard_to_note(app, rename.back_to);
    auto name = trimmed(rename.text);

    sidebar::FileEntry const* entry = nullptr;
    std::vector<indexes::SharedNotebook> const no_notebooks;
    auto const& notebooks = app.library ? app.library->notebooks : no_notebooks;
    auto const* notebook = indexes::notebook_for_path(notebooks, rename.path);
    if (notebook)
        entry = sidebar::find_tree_entry(rename.path, notebook->tree);
    // The sidebar renames files and folders: what its tree holds as no file is a folder.
    bool const folder = notebook != nullptr && entry == nullptr;
    // The field started from this text: submitted unchanged, it renames nothing.
    if (name.empty() || name == sidebar::rename_text(notebooks, rename.path))
        return back;

    if (entry && entry->kind == library::DocumentKind::Map) {
        if (auto showing = split::find_pane_showing(app, rename.path)) {
            // The file follows the main topic when the map is saved.
            app.pane(*showing)->map.rename_main_topic(name);
            return back;
        }
        // A map that no pane shows is renamed by the library. It was found as a file, hence the
        // fixed `false` for the folder flag.
        return Task::batch(std::move(back), library::resave_map(rename.path, std::move(name)).map([](auto result) { return renamed(std::move(result), false); }));
    }
    return Task::batch(std::move(back), library::rename_file(rename.path, std::move(name)).map([folder](auto result) { return renamed(std::move(result), folder); }));
}

}
