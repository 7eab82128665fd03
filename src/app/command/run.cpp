// The application command executor: one arm per application command, with what runs
// with a target pane and what without. The settings toggles and families are carried
// out here; the rest hands over to the handlers of documents, windows and views.

#include "app/state/app.hpp"
#include "app/command/handlers.hpp"
#include "app/command/run.hpp"
#include "app/document/maps.hpp"
#include "app/document/export.hpp"
#include "app/graph/pane.hpp"
#include "app/keys/model/shortcuts.hpp"
#include "app/base/msg/notebook_folder_chosen.hpp"
#include "app/command_palette/app.hpp"
#include "app/todos/model/message.hpp"
#include "app/todos/remind.hpp"
#include "app/todos/update.hpp"
#include "app/files/files.hpp"
#include "app/files/journal.hpp"
#include "app/trail/trail.hpp"
#include "platform/update_services.hpp"

namespace app::command {

namespace {

using ::command::Command;
using ::command::Kind;

Task flip(App& app, bool& flag)
{
    flag = !flag;
    return app.save_settings();
}

// A family member: stored, and saved, only when it changes the value.
template<typename T>
bool change(T& setting, T value)
{
    if (setting == value)
        return false;
    setting = value;
    return true;
}

// Whether the target's window is blank in the welcome state; true without a target.
bool blank(App const& app, std::optional<PaneAddress> target)
{
    return !target || app.is_window_blank(target->window);
}

}

Task run(App& app, std::optional<PaneAddress> target, Command command)
{
    if (!is_app_command(command))
        return Task::none();
    // A target whose pane has gone does nothing.
    if (target && !app.pane(*target))
        return Task::none();
    auto& settings = app.settings;
    // Most commands need a target; without one they do nothing.
    switch (command.kind) {
    case Kind::NewFile:
        if (!target)
            return app.open_new_window();
        return blank(app, target) ? Task::none() : new_file(app, *target);
    case Kind::New:
        return document::new_map(app, target, std::nullopt);
    case Kind::NewNote:
        return target ? app.new_note_task(*target, std::nullopt) : Task::none();
    case Kind::NewBoard:
        return target ? app.new_board_task(*target, std::nullopt) : Task::none();
    case Kind::NewJournalEntry:
        return target ? command_palette::open(app, target->window) : Task::none();
    case Kind::QuickNote:
        return files::new_quick_note(app);
    case Kind::NewWindow:
        return app.open_new_window();
    case Kind::NewTab:
        if (!target)
            return app.open_new_window();
        return blank(app, target) ? Task::none() : new_tab(app, target->window);
    case Kind::Open:
        return open(app, target);
    case Kind::Import:
    case Kind::ImportMarkdown:
        return import(app, target, command.kind == Kind::ImportMarkdown);
    case Kind::MapFromNote:
        return target ? files::map_from_note(app, *target) : Task::none();
    case Kind::Save:
    case Kind::SaveAs:
        return target ? save(app, *target, command.kind == Kind::SaveAs ? SaveMode::SaveAs : SaveMode::Save) : Task::none();
    case Kind::SaveAll:
        return save_all(app);
    case Kind::Revert:
        return target ? app.revert_pane(*target) : Task::none();
    case Kind::Export:
        return document::export_(app, target, command.export_format());
    case Kind::CopyMapAsImage:
    case Kind::CopyMapAsOutline:
        return document::copy_map(app, target, command.kind == Kind::CopyMapAsImage);
    case Kind::NewNotebook:
        return new_notebook();
    case Kind::OpenNotebook:
        return open_notebook(app, target);
    case Kind::Quit:
        return quit(app);
    case Kind::ToggleSidebar:
        return app.toggle_sidebar(std::chrono::steady_clock::now());
    case Kind::ToggleGrid:
        return flip(app, settings.grid_hidden);
    case Kind::ToggleHints:
        return flip(app, settings.hints_hidden);
    case Kind::ToggleToolbar:
        return flip(app, settings.toolbar_hidden);
    case Kind::ToggleMinimap:
        return flip(app, settings.minimap_hidden);
    case Kind::ToggleAppIcon: {
        auto save = flip(app, settings.app_icon_themed);
        return Task::batch(app.update_app_icon(), std::move(save));
    }
    case Kind::ToggleReminders: {
        auto save = flip(app, settings.reminders_off);
        return Task::batch(todos::remind_due_todos(app), std::move(save));
    }
    case Kind::CommandPalette:
        return target && palette_allowed(app, target->window) ? command_palette::open_for_mode(app, target->window) : Task::none();
    case Kind::Settings:
        return target ? open_settings(app, target->window) : Task::none();
    case Kind::KeyboardShortcuts:
        return target ? open_keyboard_shortcuts(app, target->window) : Task::none();
    case Kind::OpenKeymapFile:
        return keys::open_keymap_file(app);
    case Kind::ClearRecent:
        settings.clear_recent();
        return app.save_settings();
    case Kind::ToggleFavorite: {
        auto path = target ? focused_path(app, target) : std::nullopt;
        if (!path)
            return Task::none();
        app.settings.toggle_favorite(*path);
        return app.save_settings();
    }
    case Kind::ShowTodos:
        if (auto address = target_window(app, target))
            return todos::update(app, *address, todos::TodosMessage { todos::TodosMessage::ShowTodos {} });
        return Task::none();
    case Kind::ShowGraph:
        if (auto address = target_window(app, target))
            graph::show_graph(app, *address);
        return Task::none();
    case Kind::SearchNotebooks:
        return target && palette_allowed(app, target->window) ? app.toggle_palette_mode(target->window) : Task::none();
    case Kind::SplitRight:
    case Kind::SplitDown: {
        auto const direction = command.kind == Kind::SplitRight ? command_palette::SplitDirection::Right : command_palette::SplitDirection::Down;
        return blank(app, target) ? Task::none() : app.open_palette(target->window, command_palette::PaletteMode::in_new_pane(direction));
    }
    case Kind::Replace:
        if (auto address = target_window(app, target))
            return app.open_palette(address->window, command_palette::PaletteMode::in_this_pane(*address));
        return Task::none();
    case Kind::Close:
        return target ? close(app, *target) : Task::none();
    case Kind::GoBack:
    case Kind::GoForward:
        return target ? trail::go(app, *target, command.kind == Kind::GoForward) : Task::none();
    case Kind::NextPane:
    case Kind::PreviousPane:
        if (auto* w = target ? app.window(target->window) : nullptr)
            w->cycle_pane(command.kind == Kind::NextPane);
        return Task::none();
    case Kind::NextTab:
    case Kind::PreviousTab:
        return target ? app.switch_tab(target->window, command.kind == Kind::NextTab) : Task::none();
    case Kind::CloseTab:
        return target ? app.close_tab_panes(target->window, target->tab) : Task::none();
    case Kind::Theme:
        if (command.theme_id() >= theme::COUNT || !change(settings.theme, command.theme_id()))
            return Task::none();
        app.use_theme(settings.theme);
        return Task::batch(app.update_app_icon(), app.save_settings());
    case Kind::NoteFont:
        return change(settings.note_font, command.note_font()) ? app.save_settings() : Task::none();
    case Kind::NodeShape:
        if (!change(settings.node_shape, command.node_shape()))
            return Task::none();
        mindmap::set_default_node_shape(settings.node_shape);
        return app.save_settings();
    case Kind::Lines:
        if (!change(settings.line_style, command.line_style()))
            return Task::none();
        mindmap::set_default_line_style(settings.line_style);
        return app.save_settings();
    case Kind::CheckForUpdates:
        return Task(platform::updates::spawn_check());
    case Kind::ToggleNightlyUpdates:
    case Kind::AddToAppMenu:
    case Kind::RemoveFromAppMenu:
        // Titled and bindable, but with nothing to carry out on this system.
        return Task::none();
    case Kind::WhatsNew:
        return target ? app.toggle_whats_new(target->window) : Task::none();
    case Kind::Notebook:
        if (command.notebook >= settings.notebooks.size())
            return Task::none();
        return Task::done(Message(msg::NotebookFolderChosen { settings.notebooks[command.notebook].path }));
    // The pane's own commands; the focused pane runs them.
    case Kind::Undo:
    case Kind::Redo:
    case Kind::Cut:
    case Kind::Copy:
    case Kind::Paste:
    case Kind::SelectAll:
    case Kind::MoveLineUp:
    case Kind::MoveLineDown:
    case Kind::DuplicateLine:
    case Kind::SelectNextOccurrence:
    case Kind::SortTodosAscending:
    case Kind::SortTodosDescending:
    case Kind::Delete:
    case Kind::AddChild:
    case Kind::AddSibling:
    case Kind::Rename:
    case Kind::ToggleBold:
    case Kind::Italic:
    case Kind::Strikethrough:
    case Kind::InlineCode:
    case Kind::Link:
    case Kind::LinkToNote:
    case Kind::NewNoteFromNode:
    case Kind::OpenLinkedNote:
    case Kind::OpenLinkedNoteInSplit:
    case Kind::RemoveNoteLink:
    case Kind::Connect:
    case Kind::FollowConnection:
    case Kind::ReverseConnection:
    case Kind::Arrowheads:
    case Kind::RemoveConnections:
    case Kind::Heading1:
    case Kind::Heading2:
    case Kind::Heading3:
    case Kind::Heading4:
    case Kind::Heading5:
    case Kind::Heading6:
    case Kind::BodyText:
    case Kind::BulletList:
    case Kind::NumberedList:
    case Kind::Checklist:
    case Kind::Quote:
    case Kind::CodeBlock:
    case Kind::InsertImage:
    case Kind::MarkdownCommands:
    case Kind::EditSource:
    case Kind::ToggleBoard:
    case Kind::FoldSection:
    case Kind::FoldAllSections:
    case Kind::UnfoldAllSections:
    case Kind::OpenCard:
    case Kind::ToggleCardDone:
    case Kind::ArchiveCard:
    case Kind::ArchiveColumn:
    case Kind::ShowArchivedCards:
    case Kind::MoveCardUp:
    case Kind::MoveCardDown:
    case Kind::MoveCardLeft:
    case Kind::MoveCardRight:
    case Kind::ExpandAllSubtasks:
    case Kind::CollapseAllSubtasks:
    case Kind::Find:
    case Kind::FindNext:
    case Kind::FindPrevious:
    case Kind::ZoomIn:
    case Kind::ZoomOut:
    case Kind::ActualSize:
    case Kind::FitView:
    case Kind::MapNodeShape:
    case Kind::MapLines:
        break;
    }
    return Task::none();
}

}
