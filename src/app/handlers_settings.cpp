// The arms of the settings the application core keeps itself.

#include "app/app.hpp"
#include "app/handlers.hpp"
#include "app/messages/date_format_changed.hpp"
#include "app/messages/week_start_changed.hpp"

namespace app {

Task handle(App& app, msg::DateFormatChanged&& m)
{
    app.settings.date_format = m.format;
    return app.save_settings();
}

Task handle(App& app, msg::WeekStartChanged&& m)
{
    app.settings.week_start = m.week_start;
    return app.save_settings();
}

}
