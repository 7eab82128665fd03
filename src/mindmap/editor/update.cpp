/*
 * Turns one message to the map editor into calls on the editor's own methods and gives back the
 * task to run next. Commands, canvas events, typed rename text and the find bar pass on the task
 * their handler returns, while the other messages change the editor's state at once and give an
 * empty task. Messages that bring a late answer, such as a file result or a note preview, are
 * checked against the present state first and dropped when it has moved on.
 */
#include "base/overloaded.hpp"
#include "mindmap/editor/editor.hpp"
#include "mindmap/editor/message.hpp"

namespace mindmap::editor {

namespace {

// Canvas events that change the selection by hand, which the find bar notes.
bool selects_by_hand(MapCanvasEvent const& event)
{
    using E = MapCanvasEvent;
    // Holds for these four alternatives and is false for any other canvas event, so a new event
    // that changes the selection has to be added here to reach the find bar.
    return std::holds_alternative<E::Select>(event.value) || std::holds_alternative<E::Toggle>(event.value)
        || std::holds_alternative<E::SelectNodes>(event.value) || std::holds_alternative<E::Rename>(event.value);
}

}

// The message is taken by value, so the handlers get references they may move text and events out
// of. std::visit needs a handler for each alternative and the same return type from all of them.
MapTask MapEditor::update(MapMessage message)
{
    using M = MapMessage;
    auto none = MapTask::none;
    return std::visit(base::Overloaded {
                          [&](M::Command& m) { return run_command(m.command); },
                          [&](M::Canvas& m) {
                              // The event is tested before it is moved into its handler, as it may
                              // be emptied by the move.
                              if (selects_by_hand(m.event))
                                  find_bar.moved = true;
                              return handle_canvas_event(std::move(m.event));
                          },
                          [&](M::StartRenameWithText& m) { return start_rename_with_text(std::move(m.text)); },
                          [&](M::RenameText& m) {
                              // Text that arrives when no rename is open is dropped. The layout
                              // comes after the text, so that it is made from the new words.
                              if (rename) {
                                  set_rename_text(rename->node, std::move(m.text));
                                  lay_out();
                              }
                              return none();
                          },
                          [&](M::CommitRename) {
                              commit_rename();
                              return none();
                          },
                          [&](M::CancelRename) {
                              cancel_rename();
                              return none();
                          },
                          [&](M::Navigate& m) {
                              find_bar.moved = true;
                              navigate(m.direction);
                              return none();
                          },
                          [&](M::ClearSelection) {
                              // The rename is committed while the focus and selection still stand,
                              // and only then are they cleared.
                              commit_rename();
                              focused.reset();
                              selected.clear();
                              selected_connection.reset();
                              return none();
                          },
                          [&](M::WheelZoom& m) {
                              // A glide still under way is dropped before the zoom changes the
                              // camera.
                              camera.glide.reset();
                              // A delta of 0.1 zooms by 1.1. The point is given from the
                              // viewport's centre: x = 500 in a viewport 800 wide becomes 100.
                              zoom_at(1 + m.delta, m.x - 0.5f * camera.viewport_width, m.y - 0.5f * camera.viewport_height);
                              return none();
                          },
                          [&](M::Paste& m) {
                              // A paste without text still reaches paste_outline, as an empty
                              // view.
                              paste_outline(m.text ? std::string_view(*m.text) : std::string_view());
                              return none();
                          },
                          [&](M::PasteIntoName& m) {
                              paste_into_name(m.text, m.field, m.from, m.to);
                              return none();
                          },
                          [&](M::FileResult& m) {
                              // An answer for a map this pane no longer holds.
                              if (m.document_id == document_id)
                                  handle_file_result(std::move(m.answer), m.title);
                              return none();
                          },
                          [&](M::DismissNotice) {
                              notice.reset();
                              return none();
                          },
                          [&](M::Picker& m) {
                              handle_picker(std::move(m.event));
                              return none();
                          },
                          [&](M::PickerKey& m) {
                              handle_picker_key(m.key);
                              return none();
                          },
                          [&](M::Find& m) { return find(std::move(m.event)); },
                          [&](M::NotePreviewLoaded& m) {
                              // A preview counts only while the preview is open and still on the
                              // node it was loaded for.
                              if (note_preview.phase != NotePreviewState::Phase::Closed && note_preview.node == m.node)
                                  note_preview = { NotePreviewState::Phase::Shown, m.node, std::move(m.preview) };
                              return none();
                          },
                          // Only a pane that shows the graph has a use for its events.
                          [&](M::Graph&) { return none(); },
                      },
        message.value);
}

}
