#include "app/dispatch/dispatch.hpp"

#include "app/dispatch/handlers.hpp"
#include "app/messages/pane.hpp"
#include "app/messages/map_save_path_chosen.hpp"
#include "app/messages/conflict_copy_failed.hpp"
#include "app/messages/graph_stepped.hpp"
#include "app/messages/command.hpp"
#include "app/messages/escape_pressed.hpp"
#include "app/messages/arrow_pressed.hpp"
#include "app/messages/key_pressed.hpp"
#include "app/messages/key_sequence_timeout.hpp"
#include "app/messages/shortcuts.hpp"
#include "app/messages/config_folder_changed.hpp"
#include "app/messages/keymap_loaded.hpp"
#include "app/messages/modifiers_changed.hpp"
#include "app/messages/pointer_event.hpp"
#include "app/messages/pane_clicked.hpp"
#include "app/messages/tab_pressed.hpp"
#include "app/messages/tab_hovered.hpp"
#include "app/messages/close_tab_requested.hpp"
#include "app/messages/mouse_released.hpp"
#include "app/messages/mouse_back_forward.hpp"
#include "app/messages/pane_hovered.hpp"
#include "app/messages/pane_resized.hpp"
#include "app/messages/open_paths.hpp"
#include "app/messages/map_file_loaded.hpp"
#include "app/messages/map_opened.hpp"
#include "app/messages/note_opened.hpp"
#include "app/messages/note_reread.hpp"
#include "app/messages/map_reread.hpp"
#include "app/messages/map_export_failed.hpp"
#include "app/messages/map_copy_failed.hpp"
#include "app/messages/map_saved.hpp"
#include "app/messages/note_saved.hpp"
#include "app/messages/note_reverted.hpp"
#include "app/messages/map_reverted.hpp"
#include "app/messages/autosave_tick.hpp"
#include "app/messages/export_path_chosen.hpp"
#include "app/messages/unsaved_store_failed.hpp"
#include "app/messages/notebook_files_changed.hpp"
#include "app/messages/open_files_changed.hpp"
#include "app/messages/file_dropped.hpp"
#include "app/messages/import_paths.hpp"
#include "app/messages/imported.hpp"
#include "app/messages/images_loaded.hpp"
#include "app/messages/notebook_read.hpp"
#include "app/messages/todos_scanned.hpp"
#include "app/messages/library_changed.hpp"
#include "app/messages/palette_documents.hpp"
#include "app/messages/todo_changed.hpp"
#include "app/messages/checked_todo_expired.hpp"
#include "app/messages/open_getting_started.hpp"
#include "app/messages/examples_added.hpp"
#include "app/messages/file_moved.hpp"
#include "app/messages/file_renamed.hpp"
#include "app/messages/existence_checked.hpp"
#include "app/messages/menu_action_chosen.hpp"
#include "app/messages/pointer_moved.hpp"
#include "app/messages/context_menu_closed.hpp"
#include "app/messages/link_question_answered.hpp"
#include "app/messages/menu_took_keys.hpp"
#include "app/messages/file_duplicated.hpp"
#include "app/messages/map_loaded_for_new_window.hpp"
#include "app/messages/folder_created.hpp"
#include "app/messages/untitled_note_created.hpp"
#include "app/messages/board_created.hpp"
#include "app/messages/note_save_as_chosen.hpp"
#include "app/messages/document_moved.hpp"
#include "app/messages/close_note_answered.hpp"
#include "app/messages/note_created.hpp"
#include "app/messages/quick_note_created.hpp"
#include "app/messages/linked_note_created.hpp"
#include "app/messages/node_note_created.hpp"
#include "app/messages/note_links_updated.hpp"
#include "app/messages/moved_to_recycle_bin.hpp"
#include "app/messages/window_opened.hpp"
#include "app/messages/app_icon_rendered.hpp"
#include "app/messages/reminders_tick.hpp"
#include "app/messages/window_focused.hpp"
#include "app/messages/window_unfocused.hpp"
#include "app/messages/maximized_changed.hpp"
#include "app/messages/minimize_window.hpp"
#include "app/messages/drag_window.hpp"
#include "app/messages/toggle_maximize.hpp"
#include "app/messages/drag_resize_window.hpp"
#include "app/messages/show_system_menu.hpp"
#include "app/messages/noop.hpp"
#include "app/messages/window_resized.hpp"
#include "app/messages/noop_with_value.hpp"
#include "app/messages/window_rescaled.hpp"
#include "app/messages/window_close_requested.hpp"
#include "app/messages/close_map_answered.hpp"
#include "app/messages/map_saved_for_close.hpp"
#include "app/messages/window_closed.hpp"
#include "app/messages/tick.hpp"
#include "app/messages/activate_requested.hpp"
#include "app/messages/open_requested.hpp"
#include "app/messages/close_modal.hpp"
#include "app/messages/sort_changed.hpp"
#include "app/messages/remove_notebook.hpp"
#include "app/messages/date_format_changed.hpp"
#include "app/messages/week_start_changed.hpp"
#include "app/messages/remove_recent.hpp"
#include "app/messages/journal_template_edited.hpp"
#include "app/messages/notebook_folder_chosen.hpp"
#include "app/messages/remove_journal.hpp"
#include "app/messages/window_moved.hpp"

namespace app {

Task dispatch(App& app, Message message)
{
    switch (message.kind()) {
    case MessageKind::Pane:
        return handle(app, std::move(message.get<msg::Pane>()));
    case MessageKind::Command:
        return handle(app, std::move(message.get<msg::Command>()));
    case MessageKind::EscapePressed:
        return handle(app, std::move(message.get<msg::EscapePressed>()));
    case MessageKind::ArrowPressed:
        return handle(app, std::move(message.get<msg::ArrowPressed>()));
    case MessageKind::KeyPressed:
        return handle(app, std::move(message.get<msg::KeyPressed>()));
    case MessageKind::KeySequenceTimeout:
        return handle(app, std::move(message.get<msg::KeySequenceTimeout>()));
    case MessageKind::Shortcuts:
        return handle(app, std::move(message.get<msg::Shortcuts>()));
    case MessageKind::ConfigFolderChanged:
        return handle(app, std::move(message.get<msg::ConfigFolderChanged>()));
    case MessageKind::KeymapLoaded:
        return handle(app, std::move(message.get<msg::KeymapLoaded>()));
    case MessageKind::ModifiersChanged:
        return handle(app, std::move(message.get<msg::ModifiersChanged>()));
    case MessageKind::PointerEvent:
        return handle(app, std::move(message.get<msg::PointerEvent>()));
    case MessageKind::PaneClicked:
        return handle(app, std::move(message.get<msg::PaneClicked>()));
    case MessageKind::TabPressed:
        return handle(app, std::move(message.get<msg::TabPressed>()));
    case MessageKind::TabHovered:
        return handle(app, std::move(message.get<msg::TabHovered>()));
    case MessageKind::CloseTabRequested:
        return handle(app, std::move(message.get<msg::CloseTabRequested>()));
    case MessageKind::MouseReleased:
        return handle(app, std::move(message.get<msg::MouseReleased>()));
    case MessageKind::MouseBackForward:
        return handle(app, std::move(message.get<msg::MouseBackForward>()));
    case MessageKind::PaneHovered:
        return handle(app, std::move(message.get<msg::PaneHovered>()));
    case MessageKind::PaneResized:
        return handle(app, std::move(message.get<msg::PaneResized>()));
    case MessageKind::OpenPaths:
        return handle(app, std::move(message.get<msg::OpenPaths>()));
    case MessageKind::MapFileLoaded:
        return handle(app, std::move(message.get<msg::MapFileLoaded>()));
    case MessageKind::MapOpened:
        return handle(app, std::move(message.get<msg::MapOpened>()));
    case MessageKind::NoteOpened:
        return handle(app, std::move(message.get<msg::NoteOpened>()));
    case MessageKind::NoteReread:
        return handle(app, std::move(message.get<msg::NoteReread>()));
    case MessageKind::MapReread:
        return handle(app, std::move(message.get<msg::MapReread>()));
    case MessageKind::MapExportFailed:
        return handle(app, std::move(message.get<msg::MapExportFailed>()));
    case MessageKind::ExportPathChosen:
        return handle(app, std::move(message.get<msg::ExportPathChosen>()));
    case MessageKind::MapCopyFailed:
        return handle(app, std::move(message.get<msg::MapCopyFailed>()));
    case MessageKind::MapSaved:
        return handle(app, std::move(message.get<msg::MapSaved>()));
    case MessageKind::NoteSaved:
        return handle(app, std::move(message.get<msg::NoteSaved>()));
    case MessageKind::NoteReverted:
        return handle(app, std::move(message.get<msg::NoteReverted>()));
    case MessageKind::MapReverted:
        return handle(app, std::move(message.get<msg::MapReverted>()));
    case MessageKind::UnsavedStoreFailed:
        return handle(app, std::move(message.get<msg::UnsavedStoreFailed>()));
    case MessageKind::AutosaveTick:
        return handle(app, std::move(message.get<msg::AutosaveTick>()));
    case MessageKind::NotebookFilesChanged:
        return handle(app, std::move(message.get<msg::NotebookFilesChanged>()));
    case MessageKind::OpenFilesChanged:
        return handle(app, std::move(message.get<msg::OpenFilesChanged>()));
    case MessageKind::FileDropped:
        return handle(app, std::move(message.get<msg::FileDropped>()));
    case MessageKind::ImportPaths:
        return handle(app, std::move(message.get<msg::ImportPaths>()));
    case MessageKind::Imported:
        return handle(app, std::move(message.get<msg::Imported>()));
    case MessageKind::ImagesLoaded:
        return handle(app, std::move(message.get<msg::ImagesLoaded>()));
    case MessageKind::NotebookRead:
        return handle(app, std::move(message.get<msg::NotebookRead>()));
    case MessageKind::TodosScanned:
        return handle(app, std::move(message.get<msg::TodosScanned>()));
    case MessageKind::LibraryChanged:
        return handle(app, std::move(message.get<msg::LibraryChanged>()));
    case MessageKind::PaletteDocuments:
        return handle(app, std::move(message.get<msg::PaletteDocuments>()));
    case MessageKind::TodoChanged:
        return handle(app, std::move(message.get<msg::TodoChanged>()));
    case MessageKind::CheckedTodoExpired:
        return handle(app, std::move(message.get<msg::CheckedTodoExpired>()));
    case MessageKind::OpenGettingStarted:
        return handle(app, std::move(message.get<msg::OpenGettingStarted>()));
    case MessageKind::ExamplesAdded:
        return handle(app, std::move(message.get<msg::ExamplesAdded>()));
    case MessageKind::FileMoved:
        return handle(app, std::move(message.get<msg::FileMoved>()));
    case MessageKind::FileRenamed:
        return handle(app, std::move(message.get<msg::FileRenamed>()));
    case MessageKind::ExistenceChecked:
        return handle(app, std::move(message.get<msg::ExistenceChecked>()));
    case MessageKind::MenuActionChosen:
        return handle(app, std::move(message.get<msg::MenuActionChosen>()));
    case MessageKind::PointerMoved:
        return handle(app, std::move(message.get<msg::PointerMoved>()));
    case MessageKind::ContextMenuClosed:
        return handle(app, std::move(message.get<msg::ContextMenuClosed>()));
    case MessageKind::FileDuplicated:
        return handle(app, std::move(message.get<msg::FileDuplicated>()));
    case MessageKind::MapLoadedForNewWindow:
        return handle(app, std::move(message.get<msg::MapLoadedForNewWindow>()));
    case MessageKind::FolderCreated:
        return handle(app, std::move(message.get<msg::FolderCreated>()));
    case MessageKind::UntitledNoteCreated:
        return handle(app, std::move(message.get<msg::UntitledNoteCreated>()));
    case MessageKind::BoardCreated:
        return handle(app, std::move(message.get<msg::BoardCreated>()));
    case MessageKind::NoteSaveAsChosen:
        return handle(app, std::move(message.get<msg::NoteSaveAsChosen>()));
    case MessageKind::DocumentMoved:
        return handle(app, std::move(message.get<msg::DocumentMoved>()));
    case MessageKind::CloseNoteAnswered:
        return handle(app, std::move(message.get<msg::CloseNoteAnswered>()));
    case MessageKind::NoteCreated:
        return handle(app, std::move(message.get<msg::NoteCreated>()));
    case MessageKind::QuickNoteCreated:
        return handle(app, std::move(message.get<msg::QuickNoteCreated>()));
    case MessageKind::LinkedNoteCreated:
        return handle(app, std::move(message.get<msg::LinkedNoteCreated>()));
    case MessageKind::NodeNoteCreated:
        return handle(app, std::move(message.get<msg::NodeNoteCreated>()));
    case MessageKind::NoteLinksUpdated:
        return handle(app, std::move(message.get<msg::NoteLinksUpdated>()));
    case MessageKind::MovedToRecycleBin:
        return handle(app, std::move(message.get<msg::MovedToRecycleBin>()));
    case MessageKind::WindowOpened:
        return handle(app, std::move(message.get<msg::WindowOpened>()));
    case MessageKind::AppIconRendered:
        return handle(app, std::move(message.get<msg::AppIconRendered>()));
    case MessageKind::RemindersTick:
        return handle(app, std::move(message.get<msg::RemindersTick>()));
    case MessageKind::WindowFocused:
        return handle(app, std::move(message.get<msg::WindowFocused>()));
    case MessageKind::WindowUnfocused:
        return handle(app, std::move(message.get<msg::WindowUnfocused>()));
    case MessageKind::MaximizedChanged:
        return handle(app, std::move(message.get<msg::MaximizedChanged>()));
    case MessageKind::MinimizeWindow:
        return handle(app, std::move(message.get<msg::MinimizeWindow>()));
    case MessageKind::DragWindow:
        return handle(app, std::move(message.get<msg::DragWindow>()));
    case MessageKind::ToggleMaximize:
        return handle(app, std::move(message.get<msg::ToggleMaximize>()));
    case MessageKind::DragResizeWindow:
        return handle(app, std::move(message.get<msg::DragResizeWindow>()));
    case MessageKind::ShowSystemMenu:
        return handle(app, std::move(message.get<msg::ShowSystemMenu>()));
    case MessageKind::Noop:
        return handle(app, std::move(message.get<msg::Noop>()));
    case MessageKind::WindowResized:
        return handle(app, std::move(message.get<msg::WindowResized>()));
    case MessageKind::NoopWithValue:
        return handle(app, std::move(message.get<msg::NoopWithValue>()));
    case MessageKind::WindowRescaled:
        return handle(app, std::move(message.get<msg::WindowRescaled>()));
    case MessageKind::WindowCloseRequested:
        return handle(app, std::move(message.get<msg::WindowCloseRequested>()));
    case MessageKind::CloseMapAnswered:
        return handle(app, std::move(message.get<msg::CloseMapAnswered>()));
    case MessageKind::MapSavedForClose:
        return handle(app, std::move(message.get<msg::MapSavedForClose>()));
    case MessageKind::WindowClosed:
        return handle(app, std::move(message.get<msg::WindowClosed>()));
    case MessageKind::Tick:
        return handle(app, std::move(message.get<msg::Tick>()));
    case MessageKind::ActivateRequested:
        return handle(app, std::move(message.get<msg::ActivateRequested>()));
    case MessageKind::OpenRequested:
        return handle(app, std::move(message.get<msg::OpenRequested>()));
    case MessageKind::CloseModal:
        return handle(app, std::move(message.get<msg::CloseModal>()));
    case MessageKind::SortChanged:
        return handle(app, std::move(message.get<msg::SortChanged>()));
    case MessageKind::RemoveNotebook:
        return handle(app, std::move(message.get<msg::RemoveNotebook>()));
    case MessageKind::DateFormatChanged:
        return handle(app, std::move(message.get<msg::DateFormatChanged>()));
    case MessageKind::WeekStartChanged:
        return handle(app, std::move(message.get<msg::WeekStartChanged>()));
    case MessageKind::RemoveRecent:
        return handle(app, std::move(message.get<msg::RemoveRecent>()));
    case MessageKind::JournalTemplateEdited:
        return handle(app, std::move(message.get<msg::JournalTemplateEdited>()));
    case MessageKind::NotebookFolderChosen:
        return handle(app, std::move(message.get<msg::NotebookFolderChosen>()));
    case MessageKind::RemoveJournal:
        return handle(app, std::move(message.get<msg::RemoveJournal>()));
    case MessageKind::WindowMoved:
        return handle(app, std::move(message.get<msg::WindowMoved>()));
    case MessageKind::MapSavePathChosen:
        return handle(app, std::move(message.get<msg::MapSavePathChosen>()));
    case MessageKind::ConflictCopyFailed:
        return handle(app, std::move(message.get<msg::ConflictCopyFailed>()));
    case MessageKind::GraphStepped:
        return handle(app, std::move(message.get<msg::GraphStepped>()));
    case MessageKind::LinkQuestionAnswered:
        return handle(app, std::move(message.get<msg::LinkQuestionAnswered>()));
    case MessageKind::MenuTookKeys:
        return handle(app, std::move(message.get<msg::MenuTookKeys>()));
    }
    return Task::none();
}

}
