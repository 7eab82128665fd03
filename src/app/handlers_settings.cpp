// The arms of the settings the application core keeps itself.

#include "app/app.hpp"
#include "app/handlers.hpp"
#include "app/messages/date_format_changed.hpp"
#include "app/messages/journal_template_edited.hpp"
#include "app/messages/remove_journal.hpp"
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

Task handle(App& app, msg::RemoveJournal&& m)
{
    std::erase_if(app.settings.journals, [&](Path const& path) { return library::settings::same_path(path, m.path); });
    return app.save_settings();
}

Task handle(App& app, msg::JournalTemplateEdited&& m)
{
    if (!m.action)
        return Task::none();
    app.journal_editor.perform(*m.action);
    if (m.action->is_edit()) {
        app.settings.journal_template = app.journal_editor.text();
        // Typing writes config.toml with the next autosave, not once a key.
        app.settings_dirty = true;
    }
    return Task::none();
}

}
