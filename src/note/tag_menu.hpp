#pragma once

#include "note/doc/editable.hpp"
#include "note/menu_messages.hpp"

// The tag menu opened by "#": its field, its rows, and the tag it writes.
namespace note::tag_menu {

[[nodiscard]] doc::DocTask update(doc::Doc& doc, doc::DocView& view, TagMenuMessage const& message);

}
