#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kit::core::editor {

// A place in a text editor's content: a line and a byte offset in it.
struct Position {
    std::size_t line { 0 };
    std::size_t column { 0 };

    auto operator<=>(Position const&) const = default;
};

enum class Motion : std::uint8_t {
    Left,
    Right,
    Up,
    Down,
    WordLeft,
    WordRight,
    Home,
    End,
    PageUp,
    PageDown,
    DocumentStart,
    DocumentEnd,
};

// Kinds 0 to 6 are edits, which change the text; the rest move the caret or the
// selection.
enum class Kind : std::uint8_t {
    Insert,
    Paste,
    Enter,
    Indent,
    Unindent,
    Backspace,
    Delete,
    Move,
    Select,
    SelectWord,
    SelectLine,
    SelectAll,
    Click,
    Drag,
};

// What the text editor widget publishes; the application applies it with
// `Content::perform`, so the content changes only where the application says.
struct Action {
    Kind kind { Kind::Move };
    // Insert: the typed character; Paste: the text.
    std::string text {};
    Motion motion { Motion::Left };
    // Click and Drag: where the pointer is, as the widget's layout resolved it.
    Position position {};

    bool is_edit() const { return kind <= Kind::Delete; }

    static Action insert(std::string character) { return { Kind::Insert, std::move(character) }; }
    static Action paste(std::string text) { return { Kind::Paste, std::move(text) }; }
    static Action edit(Kind kind) { return { kind }; }
    // Backspace or Delete with nothing selected: the word before or after the caret.
    static Action edit_word(Kind kind) { return { kind, {}, kind == Kind::Backspace ? Motion::WordLeft : Motion::WordRight }; }
    static Action move(Motion m) { return { Kind::Move, {}, m }; }
    static Action select(Motion m) { return { Kind::Select, {}, m }; }
    static Action click(Position p) { return { Kind::Click, {}, Motion::Left, p }; }
    static Action drag(Position p) { return { Kind::Drag, {}, Motion::Left, p }; }

    bool operator==(Action const&) const = default;
};

// A laid-out view of the content (the text editor widget keeps one), told of every
// change so only changed lines are laid out again, and asked for moves over visual
// lines, which only a layout knows.
class LineCache {
public:
    virtual ~LineCache() = default;
    // Lines [first, first + removed) were replaced by `added` new ones.
    virtual void lines_changed(std::size_t first, std::size_t removed, std::size_t added) = 0;
    // Where an Up, Down, PageUp or PageDown from `from` over `lines` lands, keeping
    // `goal_x` (set on the first of a run of vertical moves); none when the lines are
    // not laid out.
    virtual std::optional<Position> vertical(Motion, Position from, std::optional<float>& goal_x, std::span<std::string const> lines) = 0;
};

// The text of a text editor, owned by the application and shared by reference count:
// copies are the same content. Lines are split at "\n".
class Content {
public:
    Content();
    explicit Content(std::string_view text);

    std::string text() const;
    std::size_t line_count() const;
    std::string_view line(std::size_t) const;
    // The selected text, when the selection is not empty.
    std::optional<std::string> selection() const;
    Position cursor() const;
    // The other end of the selection, when it is not empty.
    std::optional<Position> anchor() const;

    void perform(Action const&);
    void move_to(Position);
    void select(Position anchor, Position cursor);
    void select_all();
    // Takes a new text; an equal one changes nothing, so the caret stays where it was.
    // The caret and the selection's other end go through the change: before it they
    // stay, behind it they move with the text, inside it they go to its end, so an undo
    // or redo given as the text it leaves puts the caret where the edit was.
    void replace(std::string_view text);

    bool is_same(Content const& other) const { return m_data == other.m_data; }
    // The widget's layout of this content, kept with it.
    LineCache* cache() const;
    void set_cache(std::shared_ptr<LineCache>) const;

    struct Data;

private:
    std::shared_ptr<Data> m_data;
};

}
