#pragma once

#include "base/io_error.hpp"
#include "base/result.hpp"

#include <chrono>
#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kit::core {
template<typename M>
class Task;
}

// The one way the program reads and writes whole files, and where its per-user
// folders are.
namespace storage {

using Path = std::filesystem::path;
using WriteResult = base::Result<void, base::IoError>;

// Writes the whole file through a temporary file beside the target that is flushed
// and renamed over it, so a reader never sees half a file. The target keeps its
// permission bits; a symbolic link is written through to the file it names. A path
// without a final name is refused ("not a file"), a file the user made read-only too
// ("is read-only"). On failure the target is as it was and no temporary file is left.
WriteResult write_atomically(Path const& path, std::string_view bytes);

// The same write for a file that must not exist yet: the temporary file is linked in
// without replacing, so two writers that chose the same free name never overwrite
// each other. A taken name gives the already-exists error and leaves that file alone.
WriteResult write_new_file(Path const& path, std::string_view bytes);
// As `write_new_file`, for a copy of `original` that takes its permission bits.
WriteResult write_new_copy(Path const& path, std::string_view bytes, Path const& original);

// Renames without ever replacing: a taken target gives the already-exists error.
WriteResult rename_without_replacing(Path const& from, Path const& to);

// Creates one folder that must not exist yet (already-exists error when it does).
WriteResult create_new_folder(Path const& path);

// An exclusive advisory lock on a folder while it lives. Whoever reads a file of
// the folder, decides and then replaces it holds it, so two processes of the program
// saving into one folder never replace what the other just wrote unseen. A folder
// that cannot be opened or locked is not waited for. Never nest two of one folder.
class FolderLock {
public:
    explicit FolderLock(Path const& folder);
    ~FolderLock();
    FolderLock(FolderLock const&) = delete;
    FolderLock& operator=(FolderLock const&) = delete;

private:
    int m_fd { -1 };
};

// The whole file; whatever is not a regular file once links are followed is refused
// ("not a file").
base::Result<std::string, base::IoError> read_file(Path const& path);

using Time = std::chrono::system_clock::time_point;

// What a stat (links followed) tells the library of a path.
struct Metadata {
    bool is_folder { false };
    Time modified;
    // The file itself, whatever name reached it: two names of one file have equal ids.
    struct Id {
        std::uint64_t device { 0 };
        std::uint64_t inode { 0 };
        auto operator<=>(Id const&) const = default;
    };
    Id id {};
};
std::optional<Metadata> metadata(Path const& path);

// The change detector that documents keep for their files.
std::uint64_t content_hash(std::string_view bytes);

// How a file on disk stands to the bytes about to be written into it.
enum class DiskState : std::uint8_t {
    Same = 0, // it holds exactly those bytes
    Differs = 1, // it is missing, or still the version last known (or none is known)
    Changed = 2, // something else changed it since it was last read or written
};

base::Result<DiskState, base::IoError> compare_with_disk(Path const& path, std::string_view bytes, std::optional<std::uint64_t> known_hash);

// The product folder in the user's configuration folder ($XDG_CONFIG_HOME) and in the
// user's data folder ($XDG_DATA_HOME). Neither is created here.
std::optional<Path> config_dir();
std::optional<Path> local_data_dir();

// The place of a file of the local data folder. A copy that an older version left in
// the configuration folder is moved there once, on first use.
std::optional<Path> app_data_file(std::string_view name);

// Whole-file writes of one path run one at a time in the order their turns were
// taken. The main thread takes a turn when it starts a write task; the task waits for
// it on the pool, so a write started later never loses to an older one still in
// flight. A turn that is dropped unused gives way to the next.
class WriteTurn {
public:
    WriteTurn() = default;
    WriteTurn(WriteTurn&& other) noexcept;
    WriteTurn& operator=(WriteTurn&& other) noexcept;
    WriteTurn(WriteTurn const&) = delete;
    WriteTurn& operator=(WriteTurn const&) = delete;
    ~WriteTurn();

    // Blocks until every earlier turn of the path has ended.
    void wait() const;
    // Whether every earlier turn has ended, without waiting.
    bool is_current() const;
    // Ends the turn and lets the next one go.
    void release();

private:
    friend WriteTurn take_write_turn(Path const& path);
    WriteTurn(std::string key, std::uint64_t ticket)
        : m_key(std::move(key))
        , m_ticket(ticket)
        , m_held(true)
    {
    }

    std::string m_key;
    std::uint64_t m_ticket { 0 };
    bool m_held { false };
};

WriteTurn take_write_turn(Path const& path);

// Waits for the turn, writes atomically and ends the turn.
WriteResult write_in_turn(WriteTurn turn, Path const& path, std::string_view bytes);

// ---- Todo boxes in notes on disk ----

// Why a toggle refuses: the box is no longer where the note's todos were read.
inline constexpr std::string_view NOTE_CHANGED = "the note changed since its todos were read";

// Whether the byte at `mark` is the inside of a task box that opens a list item:
// "[", a space, "x" or "X", and "]", with only indentation, one list marker and
// spaces before it on its line.
bool is_todo_box_at(std::string_view bytes, std::size_t mark);

// Sets the box at `mark` of the note at `path` to ticked ("x") or not (a space) in
// the path's turn, so toggles and saves of one file each read what the one before
// wrote. Only that byte changes; a box already showing the state is not written.
WriteResult set_todo_box(WriteTurn turn, Path const& path, std::size_t mark, bool checked);

struct TodoToggled {
    Path path;
    base::Result<void, base::SharedIoError> outcome;
};

// `set_todo_box` as a task on the blocking pool; the turn is taken when the task is
// made. A job that throws or never runs gives an error of the kind other.
kit::core::Task<TodoToggled> toggle_todo(Path path, std::size_t mark, bool checked);

}
