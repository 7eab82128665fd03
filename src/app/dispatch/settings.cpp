// The arms of the settings whose change joins several features, so they stay here: a
// flipped switch may slide the sidebar, redraw the app icon or take up the reminders,
// and the file order reorders the library's notebooks. Each change is saved at once.

#include "app/state/app.hpp"
#include "app/state/handlers.hpp"
#include "app/command/run.hpp"
#include "app/base/msg/setting_flipped.hpp"
#include "app/base/msg/sort_changed.hpp"
#include "app/opening/tree_order.hpp"

namespace app {

namespace {

// The sidebar's file order: a change reorders the open notebooks and is saved.
Task set_file_order(App& app, settings::SortOrder order)
{
    if (app.settings.sort == order)
        return Task::none();
    app.settings.sort = order;
    if (app.library) {
        opening::set_entries_flag(app.library->notebooks, order);
        *app.library = indexes::LibraryModel::of(std::move(app.library->notebooks), app.own_writes);
    }
    return app.save_settings();
}

}

Task handle(App& app, msg::SettingFlipped&& m)
{
    return command::flip_setting(app, m.flag);
}

Task handle(App& app, msg::SortChanged&& m)
{
    return set_file_order(app, m.order);
}

}
