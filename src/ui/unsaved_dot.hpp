#pragma once

#include "kit/element.hpp"

namespace ui {

// The mark of a document with unsaved changes wherever one is listed or titled: a round
// dot of 7 by 7 in the accent colour.
kit::Element unsaved_dot();

}
