#include "app/document/open.hpp"
#include "app/sidebar/model/lookups.hpp"
#include "app/state/app.hpp"

namespace app {

Path document::opened_name(App const& app, Path const& path)
{
    return app.library ? sidebar::own_name(app.library->notebooks, path) : path;
}

}
