#pragma once

// Which folders the application watches: every notebook folder with all below it, the
// folders of documents open outside the notebooks (their own entries only), and the
// configuration folder.

#include "app/base/message.hpp"
#include "kit/core/subscription.hpp"

#include <filesystem>
#include <optional>
#include <set>
#include <vector>

namespace settings {
struct Settings;
}

namespace app {
struct App;
struct Tab;
}

namespace app::opening {

using Path = std::filesystem::path;

// A pane's document paths in the order they are watched: the note's, then the map's.
std::vector<Path> watched_paths(Tab const& tab);
// The folder to watch for a document: none inside a notebook folder, whose own watcher
// covers it, nor for a path without a parent.
std::optional<Path> watched_folder(settings::Settings const& settings, Path const& document);
// The folders of documents open in panes outside every notebook, once each, ordered;
// for a document opened through a symbolic link, the folder of the file it names too.
std::set<Path> open_document_folders(App const& app);
// The file a document opened through a symbolic link names, none for any other path.
std::optional<Path> link_target(Path const& document);
// The changed paths with the open documents whose links name a changed file.
std::vector<Path> with_linked_documents(App const& app, std::vector<Path> changed);
// The watcher subscriptions for the notebooks, the open documents and the settings.
std::vector<kit::core::Subscription<Message>> watch_subscriptions(App const& app);

}
