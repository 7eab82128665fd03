#pragma once

// The application's message: every input, tick and task result is one of these
// kinds. Each kind's payload is a record of its own in app/messages/, so a change to
// one payload rebuilds only the files that read it; the message itself carries the
// kind and the payload behind a shared pointer.

#include "kit/core/task.hpp"

#include <cassert>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

namespace app {

enum class MessageKind : std::uint8_t {
    Pane,
    Command,
    EscapePressed,
    ArrowPressed,
    KeyPressed,
    KeySequenceTimeout,
    Shortcuts,
    ConfigFolderChanged,
    KeymapLoaded,
    ModifiersChanged,
    PointerEvent,
    PaneClicked,
    TabPressed,
    TabHovered,
    CloseTabRequested,
    MouseReleased,
    MouseBackForward,
    PaneHovered,
    PaneResized,
    OpenPaths,
    MapFileLoaded,
    MapOpened,
    NoteOpened,
    NoteReread,
    MapReread,
    MapExportFailed,
    MapCopyFailed,
    ExportPathChosen,
    MapSaved,
    NoteSaved,
    NoteReverted,
    MapReverted,
    AutosaveTick,
    UnsavedStoreFailed,
    NotebookFilesChanged,
    OpenFilesChanged,
    FileDropped,
    ImportPaths,
    Imported,
    ImagesLoaded,
    NotebookRead,
    TodosScanned,
    LibraryChanged,
    PaletteDocuments,
    TodoChanged,
    CheckedTodoExpired,
    OpenGettingStarted,
    ExamplesAdded,
    FileMoved,
    FileRenamed,
    ExistenceChecked,
    MenuActionChosen,
    PointerMoved,
    ContextMenuClosed,
    FileDuplicated,
    MapLoadedForNewWindow,
    FolderCreated,
    UntitledNoteCreated,
    BoardCreated,
    NoteSaveAsChosen,
    DocumentMoved,
    CloseNoteAnswered,
    NoteCreated,
    QuickNoteCreated,
    LinkedNoteCreated,
    NodeNoteCreated,
    NoteLinksUpdated,
    MovedToRecycleBin,
    WindowOpened,
    AppIconRendered,
    RemindersTick,
    WindowFocused,
    WindowUnfocused,
    MaximizedChanged,
    MinimizeWindow,
    DragWindow,
    ToggleMaximize,
    DragResizeWindow,
    ShowSystemMenu,
    Noop,
    WindowResized,
    NoopWithValue,
    WindowRescaled,
    WindowCloseRequested,
    CloseMapAnswered,
    MapSavedForClose,
    WindowClosed,
    Tick,
    ActivateRequested,
    OpenRequested,
    CloseModal,
    SortChanged,
    RemoveNotebook,
    DateFormatChanged,
    WeekStartChanged,
    RemoveRecent,
    JournalTemplateEdited,
    NotebookFolderChosen,
    RemoveJournal,
    WindowMoved,
    MapSavePathChosen,
    ConflictCopyFailed,
    GraphStepped,
    LinkQuestionAnswered,
    MenuTookKeys,
};
inline constexpr std::size_t MESSAGE_KIND_COUNT = static_cast<std::size_t>(MessageKind::MenuTookKeys) + 1;

// The kind's name as declared ("MapOpened"); constant text.
std::string_view kind_name(MessageKind);

class Message {
public:
    // From any payload record: its `KIND` names the kind.
    template<typename P>
        requires requires { P::KIND; }
    Message(P payload)
        : m_kind(P::KIND)
        , m_payload(std::make_shared<P>(std::move(payload)))
    {
    }

    MessageKind kind() const { return m_kind; }

    // The payload of the kind this message is; asking for another kind is a bug.
    template<typename P>
    P& get()
    {
        assert(m_kind == P::KIND);
        return *static_cast<P*>(m_payload.get());
    }
    template<typename P>
    P const* get_if() const
    {
        return m_kind == P::KIND ? static_cast<P const*>(m_payload.get()) : nullptr;
    }

private:
    MessageKind m_kind;
    std::shared_ptr<void> m_payload;
};

using Task = kit::core::Task<Message>;

}
