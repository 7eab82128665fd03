#pragma once

#include "note/message.hpp"
#include "note/page/message.hpp"

// The page speaks its own small vocabulary; the pane hears it as note messages.
namespace note::view {

NoteMessage from_page(page::PageMessage message);

}
