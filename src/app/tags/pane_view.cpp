#include "app/tags/pane_view.hpp"

#include "app/state/app.hpp"
#include "app/base/msg/pane.hpp"
#include "app/tags/view.hpp"
#include "app/todos/model/message.hpp"
#include "app/todos/view.hpp"
#include "mindmap/editor/message.hpp"

namespace app::tags {

kit::Element pane_view(App const& app, Pane const& pane, PaneAddress address)
{
    auto content = pane.view && pane.view->kind == PaneView::Kind::Tag
        ? view(*pane.view, app.todo_index, app.settings.notebooks)
        : todos::view(app.todo_index, app.settings, { pane.todos_filter, pane.todos_tag, pane.todos_note }, pane.todos_list);
    // The address is captured by value, because the mapping runs after this function returns.
    return std::move(content).map<todos::TodosMessage>([address](todos::TodosMessage m) {
        return Message(msg::Pane::of(address, { PaneEvent::Todos { std::make_shared<todos::TodosMessage const>(std::move(m)) } }));
    });
}

}
