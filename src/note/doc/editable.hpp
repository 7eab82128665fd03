#pragma once

#include "kit/core/editor.hpp"
#include "kit/core/id.hpp"
#include "kit/core/task.hpp"
#include "note/board/state.hpp"
#include "note/doc.hpp"
#include "note/doc/block_tree.hpp"
#include "note/doc/doc_view.hpp"
#include "note/doc/format_code.hpp"
#include "note/doc/menus.hpp"
#include "note/doc/note_view.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace note {
struct NoteMessage;
}

namespace note::doc {
struct DiskText;
struct Replacement;
}

// The editable state of one open note: its model, how it is shown, the main and
// extra selections, undo and redo, the open menus, and the revision counters that
// tell whether it has unsaved changes. It lives on the main thread; every change
// of its content runs the one edit transaction (`begin_edit`, `finish_edit`).
namespace note::doc {

// What a note asks of its pane or the application.
struct DocRequest {
    enum class Kind : std::uint8_t {
        // The candidates of a menu it opened.
        TagMenuOpened,
        LinkPickerOpened,
        // A web or mail link for the system's opener.
        OpenExternally,
        // Any other link: opened only after the "Open this link?" question.
        ConfirmOpenLink,
        // The image chooser for the note at the path.
        PickImages,
        // The answer of one of the note's own tasks, for its pane's update.
        Deliver,
        // What the pane tells the user about the note: the text.
        Notice,
    };
    Kind kind { Kind::TagMenuOpened };
    std::string text {};
    std::shared_ptr<NoteMessage const> message {};

    bool operator==(DocRequest const&) const = default;

    static DocRequest deliver(NoteMessage message);
};



using DocTask = kit::core::Task<DocRequest>;
using Instant = std::chrono::steady_clock::time_point;

struct DocMode {
    // The source editor's content, present exactly in source mode; its text is then
    // the note's content.
    std::optional<kit::core::editor::Content> source;

    static DocMode page() { return {}; }
    static DocMode source_with(std::string_view text);
    bool is_source() const { return source.has_value(); }
};

struct DiskStamp {
    std::uint64_t hash { 0 };
    std::optional<std::filesystem::file_time_type> modified;

    bool operator==(DiskStamp const&) const = default;
};

// A 64-bit SipHash-1-3 (zero keys) of the text, with the time copied as given.
DiskStamp stamp_of(std::string_view text, std::optional<std::filesystem::file_time_type> modified);

// The answer of a finished save: the stamp of the file written, the path it was
// written under when that changed, the text written when it is not the one the save
// was handed (changes found on disk were merged into it), and the text handed.
struct SavedNote {
    DiskStamp stamp;
    std::optional<std::filesystem::path> new_path;
    SharedText written;
    SharedText handed;
};

struct LoadedNote {
    std::filesystem::path path;
    std::string text;
    std::optional<std::filesystem::file_time_type> modified;
};

// One undo or redo entry: the model's blocks shared, not copied.
struct DocSnapshot {
    BlockTree blocks;
    std::optional<ParseSource> source;
    DocSelection selection;
    // Names the entry, so that a card edit can tell whether it is still the newest.
    std::uint64_t id { 0 };

    DocModel model() const { return DocModel(blocks.blocks(), source); }
};

// A note's content as it stands, to be written out later on any thread: a snapshot of
// its blocks (later edits copy a block before they change it) with the form of its
// file, or the source editor's text. Writing a large note takes long, so the main
// thread takes this and a worker writes the text.
struct ContentSnapshot {
    std::optional<DocSnapshot> blocks;
    LineEnding line_ending { LineEnding::Lf };
    bool byte_order_mark { false };
    std::string source;

    // The note's text: its blocks written as Markdown, or the source text.
    std::string text() const;
};

// A file read again brings the note nothing new: its text differs at most in what the
// reader drops, such as the empty paragraph a new note's caret waits in. Whether a
// change is kept is decided byte for byte instead.
bool reads_as(std::string_view text, std::string_view saved);

// The open typing group of undo coalescing.
struct EditGroup {
    Instant start;
    Instant last;
};

enum class Coalesce : bool {
    No,
    Yes,
};

inline constexpr std::size_t UNDO_LIMIT = 500;

struct Doc {
    DocMode mode;
    std::optional<std::uint64_t> empty_todo;
    DocModel model;
    std::filesystem::path path;
    std::vector<DocSnapshot> undo_stack;
    std::vector<DocSnapshot> redo_stack;
    std::optional<EditGroup> edit_group;
    DiskStamp disk_stamp;
    SharedText saved_text;
    std::uint64_t doc_id { 0 };
    std::unique_ptr<board::Board> board;
    std::uint64_t revision { 0 };
    std::uint64_t saved_revision { 0 };
    // The times the note became its file's text (a revert taken, a save): what the pane
    // was told about the note before one of them no longer holds.
    std::uint64_t times_as_file { 0 };
    // The blocks the note held when it was last as its file is, shared; empty when
    // that is not known (a save answered after later edits).
    std::vector<SharedBlock> saved_blocks;
    // The blocks that just changed place, which the page animates, and the counter
    // value that names that move.
    std::optional<std::vector<std::uint64_t>> moved_blocks;
    std::uint64_t motion_generation { 0 };
    bool saving { false };
    // Where the caret stood in the last pane that let the note go, kept with it while no
    // pane shows it: the next pane to show it starts there.
    DocSelection left_at {};
    // The blocks of the last snapshot taken, whose chunks the next one reuses.
    mutable BlockTree last_snapshot_blocks;
    // Where the blocks last compared (before and after an edit, or with the saved ones)
    // differed: the next comparison looks there first.
    mutable std::size_t last_difference { 0 };

    // ---- Life of the note ----

    // Applies one message of the pane; what should follow is the task.
    [[nodiscard]] DocTask update(DocView& view, NoteMessage message);

    // The file's text is held once: the saved text and the Markdown the model keeps
    // share it.
    static Doc create(LoadedNote loaded);
    // Text read from disk, taken only when nothing is pending (then and when the answer
    // of its job comes back).
    [[nodiscard]] DocTask set_text(DiskText text);
    // A parse of the text replaces the content; the history goes.
    void reload_text(DocView& view, std::string_view text);
    // The file's text replaces the content as one undoable step, once its job answers;
    // the note counts as saved.
    [[nodiscard]] DocTask revert_to(DiskText text);
    // A parse of the text replaces the content; the history stays as it is.
    void replace_content(DocView& view, std::string_view text);
    // The parse of the text does.
    void replace_content(DocView& view, DocModel parsed, std::string_view text);
    // The answer of a replacement job, taken while the note is at the revision it was
    // started at and no save runs, its parse moved in; a merge whose answer came late is
    // made again.
    [[nodiscard]] DocTask take_replacement(DocView& view, Replacement&& ready);
    // The board follows the front matter.
    void refresh(DocView& view);
    [[nodiscard]] DocTask toggle_source(DocView& view);
    [[nodiscard]] DocTask set_board_view(DocView& view, bool on);
    // The current text: the source editor's, with the final line break the file had,
    // else the model written as Markdown.
    std::string current_text() const;
    // What `current_text` is written from, taken now.
    ContentSnapshot content() const;
    // The blocks the note's text is written from: a card or column added for a title
    // still being typed is no part of it until the title is committed.
    std::vector<SharedBlock> content_blocks() const;
    // A title being typed on the board counts: it is committed before the note is put away.
    bool has_unsaved_changes() const;
    // The note is as its file is now: its content at this revision is the saved one.
    void mark_saved();
    // The blocks of a note as its file is are kept to compare with; any other
    // content leaves none.
    void keep_saved_blocks();
    // Every change of the content ends here: a new revision, which is the saved one
    // again when the content is back to its file's, by whatever road (undo, typing
    // back, a paste back). Only the blocks an edit copied are compared.
    void content_changed();

    // ---- Undo and the edit transaction ----

    // The selection is the one undo puts back.
    DocSnapshot snapshot(DocSelection selection) const;
    [[nodiscard]] DocTask restore(DocView& view, DocSnapshot snapshot);
    [[nodiscard]] DocTask undo(DocView& view);
    [[nodiscard]] DocTask redo(DocView& view);
    void push_undo(DocSnapshot snapshot);
    void end_card_edit(DocView& view);
    // Every undoable edit: `begin_edit`, change `model` through `block_mut`, then
    // `finish_edit`, which records the snapshot unless nothing changed or the edit
    // joins the open typing group. True when the content changed.
    DocSnapshot begin_edit(DocView const& view) const { return snapshot(view.selection); }
    bool finish_edit(DocSnapshot before, Coalesce coalesce, Instant now);
    bool finish_edit(DocSnapshot before, Coalesce coalesce = Coalesce::No);
    void end_edit_group() { edit_group.reset(); }
    // A coalescing edit at `now` joins the open typing group.
    bool joins_edit_group(Instant now) const;

    static std::vector<Block> copy_range(DocModel const& model, DocPos start, DocPos end);
    // The range as the clipboard takes it, in Markdown: inside one block its text with
    // its styles, without the block's marker; across blocks their lines, markers and all.
    static std::string copy_text(DocModel const& model, DocPos start, DocPos end);

    // ---- Selection and caret ----

    void set_selection(DocView& view, DocSelection selection);
    void normalize_selections(DocView& view) const;
    void clamp_selection(DocView& view) { view.selection = clamp(model, view.selection); }
    // Alt+click: a caret added at `to`, or the one there taken away.
    void add_selection(DocView& view, DocPos from, DocPos to);
    // The word at the caret, else the next place holding the selected text.
    void select_next_occurrence(DocView& view);
    // A place found in the note (a search hit, a tag, a match of find) selected from
    // `start` to `end`, focused and in view.
    [[nodiscard]] DocTask select_hit(DocView& view, DocPos start, DocPos end);
    // The found text between `start` and `end` of `block` selected, else the place where
    // `expected` is found first from that block on. `expected` is lower-cased by the caller.
    [[nodiscard]] DocTask select_matching(DocView& view, std::uint64_t block, std::uint64_t start, std::uint64_t end, std::string_view expected);
    SpanStyle current_style(DocView const& view) const;
    // Unfolds headings whose section holds the caret; drops ids of gone headings.
    void retain_folded(DocView& view) const;
    [[nodiscard]] DocTask scroll_to_caret(DocView const& view) const;
    void refresh_find(DocView& view) const;
    [[nodiscard]] DocTask reveal_find_match(DocView& view);

    // ---- The caret menus ----

    bool caret_after_space_in_todo(DocView const& view) const;
    [[nodiscard]] DocTask open_tag_menu(DocView& view);
    [[nodiscard]] DocTask open_due_menu(DocView& view);
    [[nodiscard]] DocTask open_due_menu(DocView& view, dates::Date today);
    [[nodiscard]] DocTask open_link_picker(DocView& view, bool typed);
    // One grapheme before the caret (or the selection), as its own undo step.
    void delete_backward(DocView& view);

    // ---- Commands ----

    // Typing the text over the main selection (no block shortcuts), the caret after it.
    DocPos type_over_selection(DocView& view, std::string_view text, SpanStyle const& style);
    [[nodiscard]] DocTask apply_format(DocView& view, FormatCode code, std::uint8_t level);
    void insert_divider(DocView& view);
    [[nodiscard]] DocTask start_insert_image() const;
    void paste(DocView& view, std::string_view text);
    [[nodiscard]] DocTask insert_images(DocView& view, std::vector<std::string> const& links);
    // A failed save is none. A save that merged a change found on disk hands the merge
    // of what was typed since to a job.
    [[nodiscard]] DocTask apply_save_result(std::uint64_t saved_revision, std::optional<SavedNote> const& result);
    void remove_link(DocView& view);
    [[nodiscard]] DocTask apply_link_prompt(DocView& view);
    // A menu's text typed back at the range it opened at, in the typing style, as
    // one undo step; the page takes the focus again.
    [[nodiscard]] DocTask write_back(DocView& view, DocSelection range, std::string_view text);
    // A menu's token written in `style` over the range, with an unstyled blank after it
    // unless white space follows; at the end of the text only when `typed_space`.
    [[nodiscard]] DocTask insert_token(DocView& view, DocSelection range, std::string_view token, SpanStyle const& style, bool typed_space);
    [[nodiscard]] DocTask apply_tag_menu(DocView& view);
    [[nodiscard]] DocTask apply_due_menu(DocView& view);
    [[nodiscard]] DocTask set_view(DocView& view, NoteView shown);
    void move_caret_out_of_fold(DocView& view);
    // Out of range, or on a block of another kind, these change nothing.
    void toggle_todo_at(DocView& view, std::uint64_t index);
    void toggle_fold(DocView& view, std::uint64_t index);
    void fold_all(DocView& view, bool fold);
    void sort_todos(DocView& view, bool descending);
    [[nodiscard]] DocTask focus(DocView& view);
    // An action of the source editor; edits are undoable, typing coalesces.
    void perform_source_action(DocView& view, kit::core::editor::Action const& action, Instant now);
    void perform_source_action(DocView& view, kit::core::editor::Action const& action);
    // Scrolls the source editor so that its caret's line is in view, clear of the
    // format toolbar.
    [[nodiscard]] DocTask source_caret_in_view(DocView const& view) const;
    bool is_board_note() const;
    // The slash-command menu, the note-link picker, the due menu or the tag menu: the
    // one of them that is open takes Escape, Up, Down and Enter.
    bool has_open_menu(DocView const& view) const { return view.slash_menu || view.link_picker || view.due_menu || view.tag_menu; }
    // The page is drawn (not the source, not a board), so its caret, formats, menus
    // and prompts are where the user sees them.
    bool shows_page() const { return !board && !mode.is_source(); }
    // A menu, a picker, the text-style menu or the link prompt is open over the page.
    bool has_popup(DocView const& view) const { return has_open_menu(view) || view.style_menu_open || view.link_prompt; }
};

// What following a link does: web and mail links open at once, others ask first.
[[nodiscard]] DocTask open_link(std::string link);
// The target a link click hands on: a relative path without a scheme names a
// file beside the note (percent escapes decoded), never one in the working folder.
std::string link_target(std::filesystem::path const& note, std::string_view target);
inline constexpr std::string_view OPEN_LINK_TITLE = "Open this link?";
inline constexpr std::string_view OPEN_LINK_BUTTON = "Open";

// The order the todo sort gives the blocks a to n - 1, appended to `order`: in
// each run of todo items at one depth the open items come first (the checked ones
// with `reverse`), each item moving with its nested blocks, whose runs are sorted
// alike. Everything else keeps its place.
void sort_todo_runs(DocModel const& model, std::size_t a, std::size_t n, bool reverse, std::vector<std::size_t>& order);

// The block of a range as `Doc::copy_range` copies it: cut, fresh ids, no memos.
Block copy_block_part(DocModel const& model, DocPos start, DocPos end, std::size_t index);

// The nearest heading at or before block `caret` whose section holds it.
std::optional<std::size_t> enclosing_heading(std::vector<SharedBlock> const& blocks, std::size_t caret);

// Caret tests of the menu triggers.
bool caret_after_space(Doc const& doc, DocView const& view);
bool caret_after_bracket(Doc const& doc, DocView const& view);

// Sets (or without a value removes) one key line of the front matter as an undoable edit.
void set_front_matter_key(Doc& doc, DocView& view, std::string_view key, std::optional<std::string_view> value);

}
