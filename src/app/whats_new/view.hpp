#pragma once

#include "app/whats_new/model/whats_new.hpp"
#include "kit/element.hpp"

namespace app::whats_new {

// The dialog over the window: the version sections, newest first, and a close button;
// a press on the scrim around it closes it too.
kit::Element view(WhatsNew const& whats_new);

}
