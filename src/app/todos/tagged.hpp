#pragma once

#include "library/tagged_lines.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace app {
struct App;
}

namespace app::todos {

using TaggedFiles = std::shared_ptr<std::vector<library::search::TaggedFile> const>;

// The lines of the open notebooks' notes that carry the tag or a tag under it.
TaggedFiles tagged_files(App const& app, std::string_view tag);

}
