#pragma once

#include "library/watch.hpp"

#include <functional>
#include <span>
#include <unordered_map>

// The platform watcher of `library::watch` over inotify: one watch per folder, new
// folders followed as they appear, a lost queue reported as a change of the root.
// A single file is watched through its folder, as a watch on the file itself would
// die when a save renames a new file over it.
namespace library::watch {

using Deliver = std::function<void(EventOrError)>;

class Inotify {
public:
    Inotify(Path root, WatchMode mode);
    ~Inotify();
    Inotify(Inotify const&) = delete;
    Inotify& operator=(Inotify const&) = delete;

    bool is_open() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    // Starts watching; false when the path cannot be watched.
    bool start(Deliver const& deliver);
    // Reads every record that is ready.
    void read_ready(Deliver const& deliver);
    // Turns raw inotify records into change events.
    void take_records(std::span<char const> bytes, Deliver const& deliver);

private:
    // Watches the folder and the folders below it; with `report`, also everything
    // found there, which may have appeared before its watch did.
    void add_tree(Path const& folder, Deliver const& deliver, bool report);
    void forget_tree(Path const& folder);

    Path m_root;
    WatchMode m_mode;
    int m_fd { -1 };
    std::optional<Path> m_file; // the one file of a single watch of a file
    std::unordered_map<int, Path> m_folders; // by watch descriptor
};

}
