/*
 * Runs the tagged-line search and wraps its result in a shared, read-only list.
 */
#include "app/todos/tagged.hpp"

#include "app/state/app.hpp"

namespace app::todos {

TaggedFiles tagged_files(App const& app, std::string_view tag)
{
    return std::make_shared<std::vector<library::search::TaggedFile> const>(library::search::tagged_lines(app.file_summaries, tag));
}

}
