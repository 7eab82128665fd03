#pragma once

#include "note/doc/editable.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

// A text that takes the place of a note's content: its file's, read again, written by
// another pane or taken back by a revert, or the text a save wrote after merging a change
// it found on disk. Comparing it with the note means writing the note, and taking it
// means parsing it, which a large note takes long for: both run on the blocking pool,
// and the answer comes back to the note, which takes it only while nothing was typed since.
namespace note::doc {

enum class Replacing : std::uint8_t {
    // The file's text, as one undoable step; the note counts as saved.
    Reload,
    // The file's text as one undoable step; the note counts as saved.
    Revert,
    // A save merged a change found on disk into what it wrote: what was typed since the
    // save started is merged into that text too.
    Merge,
};

// Told in the pane when a revert's answer comes back after the note changed: the text
// typed meanwhile stays, unsaved.
inline constexpr std::string_view REVERT_NOT_MADE = "Not reverted: the note changed while its file was read. Run Revert to Saved again to discard the changes.";

// A file's text, with its stamp when it is known (else it is taken beside the parse).
struct DiskText {
    SharedText text;
    std::optional<std::filesystem::file_time_type> modified;
    std::optional<std::uint64_t> hash;

    static DiskText of(LoadedNote loaded);
};

// What the job is handed and what it answers with.
struct Replacement {
    Replacing how { Replacing::Reload };
    std::uint64_t document { 0 };
    // The note's revision when the job started.
    std::uint64_t revision { 0 };
    // The note's content then; none when it was the text `base` (a save unedited since).
    std::optional<ContentSnapshot> content;
    // The note's blocks then, whose ids the blocks that read the same keep.
    std::vector<SharedBlock> shown;
    // Merge: the text the save was handed.
    SharedText base;
    // The file's text.
    DiskText file;

    // The answer: the file's stamp, the text the note shows after and, when that reads
    // otherwise than the note did, its parse. A merge that conflicts leaves the note as
    // it is, its saved text the one the save was handed.
    DiskStamp stamp;
    SharedText text;
    SharedText saved;
    std::optional<DocModel> model;
};

// The job that makes the replacement ready, answering the note with it.
[[nodiscard]] DocTask replace_task(Doc const& note, Replacing how, DiskText file, SharedText base = {});

// The job's work, on any thread.
Replacement make_ready(Replacement request);

}
