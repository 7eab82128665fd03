#pragma once

#include "note/doc/editable.hpp"

namespace test {

// A note as one pane shows it: the document and that pane's own view of it.
struct ShownNote {
    note::doc::Doc doc;
    note::doc::DocView view;
};

}
