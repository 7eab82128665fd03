#include "app/todos/writing.hpp"

#include "app/state/app.hpp"
#include "note/doc/editable.hpp"

namespace app::todos {

namespace {

std::optional<indexes::TodoAtCaret> written_in(note::doc::Doc const& note)
{
    if (!note.empty_todo)
        return std::nullopt;
    std::optional<std::size_t> ordinal;
    std::size_t count = 0;
    for (auto const& block : note.model.blocks) {
        if (!block->kind.is(note::doc::BlockKind::Tag::Todo))
            continue;
        if (block->id == *note.empty_todo)
            ordinal = count;
        ++count;
    }
    if (!ordinal)
        return std::nullopt;
    return indexes::TodoAtCaret { note.path, *ordinal, count };
}

}

std::optional<indexes::TodoAtCaret> todo_being_written(App const& app)
{
    std::optional<indexes::TodoAtCaret> found;
    app.for_each_pane([&](PaneAddress, Pane const& pane) {
        if (!found && pane.note)
            found = written_in(*pane.note);
    });
    return found;
}

void refresh_todo_being_written(App& app)
{
    auto written = todo_being_written(app);
    if (written == app.todo_index.todo_at_caret)
        return;
    app.todo_index.todo_at_caret = std::move(written);
    indexes::resolve_todo_at_caret(app.todo_index);
}

}
