#pragma once

#include "app/sidebar/model/context.hpp"
#include "kit/element.hpp"

namespace app::sidebar {

// The content of a window's sidebar under its search field, built afresh on every
// view pass: the loading form, the search results, or the sections.
kit::Element view(SidebarContext const& ctx);

}
