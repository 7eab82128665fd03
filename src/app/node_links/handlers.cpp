// The arms of the notes made for map nodes and of the links rewritten to them.

#include "app/state/app.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/linked_note_created.hpp"
#include "app/base/msg/node_note_created.hpp"
#include "app/base/msg/note_created.hpp"
#include "app/base/msg/note_links_updated.hpp"
#include "app/node_links/node_links.hpp"

namespace app {

// Hands the outcome of creating a note or rewriting links to node_links: each overload unpacks its
// message and returns the task it gets back, so that any change of state happens there.
Task handle(App& app, msg::NoteCreated&& m)
{
    return node_links::on_note_created(app, m.address, m.result, m.headline);
}

Task handle(App& app, msg::LinkedNoteCreated&& m)
{
    return node_links::on_linked_note_created(app, m.address, m.where, m.result);
}

Task handle(App& app, msg::NodeNoteCreated&& m)
{
    // The message carries the node's key bare, so it is wrapped as a NodeKey again here.
    return node_links::on_node_note_created(app, m.address, m.document, mindmap::NodeKey { m.node_key }, m.result);
}

Task handle(App& app, msg::NoteLinksUpdated&& m)
{
    return node_links::on_links_updated(app, m.result);
}

}
