#include "app/view_pane.hpp"

#include "app/state/app.hpp"
#include "app/base/msg/pane.hpp"
#include "app/tags/view.hpp"
#include "app/todos/model/message.hpp"
#include "app/todos/view.hpp"
#include "mindmap/editor/message.hpp"

namespace app::todos {

kit::Element pane_view(App const& app, Pane const& pane, PaneAddress address)
{
    auto content = pane.view && pane.view->kind == PaneView::Kind::Tag
        ? tags::view(*pane.view, app.todo_index, app.settings.notebooks)
        : view(app.todo_index, app.settings, { pane.todos_filter, pane.todos_tag, pane.todos_note }, pane.todos_list);
    // The address is captured by value, since the mapping runs after this call returns.
    return std::move(content).map<TodosMessage>([address](TodosMessage m) {
        return Message(msg::Pane::of(address, { PaneEvent::Todos { std::make_shared<TodosMessage const>(std::move(m)) } }));
    });
}

void refresh_lists(App& app)
{
    // A Tag view also drops its list here.
    app.for_each_pane([&](PaneAddress, Pane& pane) {
        if (pane.view && pane.view->kind == PaneView::Kind::Todos)
            refresh(pane.todos_list, app.todo_index, app.settings.notebooks, { pane.todos_filter, pane.todos_tag, pane.todos_note });
        else
            pane.todos_list.reset();
    });
}

}
