#pragma once

#include "import/import.hpp"

namespace app {

// The end of an import task as `Message::Imported` carries it.
struct ImportOutcome {
    import_::ImportResult result;
};

}
