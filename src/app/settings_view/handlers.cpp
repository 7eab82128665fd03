// The arms of the Settings window's fields that change only the settings record: each
// change is saved at once, but the journal template, typed a key at a time, waits for
// the autosave.

#include "app/state/app.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/date_format_changed.hpp"
#include "app/base/msg/journal_template_edited.hpp"
#include "app/base/msg/remove_journal.hpp"
#include "app/base/msg/week_start_changed.hpp"
#include "dates/dates.hpp"

namespace app {

Task handle(App& app, msg::DateFormatChanged&& m)
{
    app.settings.date_format = m.format;
    return app.save_settings();
}

Task handle(App& app, msg::WeekStartChanged&& m)
{
    app.settings.week_start = m.week_start;
    dates::set_week_start(m.week_start);
    return app.save_settings();
}

Task handle(App& app, msg::RemoveJournal&& m)
{
    std::erase_if(app.settings.journals, [&](Path const& journal) { return base::paths::same(journal, m.path); });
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
