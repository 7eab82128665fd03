#include "app/todos/tagged.hpp"

#include "app/app.hpp"

namespace app::todos {

TaggedFiles tagged_files(App const&, std::string_view)
{
    // FIXME: the tagged lines come from the notebooks' file index once the application
    // keeps one; until then a tag's view lists the todos that carry it.
    return std::make_shared<std::vector<library::search::TaggedFile> const>();
}

}
