// The arms of the settings the application core keeps itself: each change is saved
// at once, but the journal template, typed a key at a time, waits for the autosave.

#include "app/state/app.hpp"
#include "app/state/handlers.hpp"
#include "app/command/run.hpp"
#include "app/base/msg/date_format_changed.hpp"
#include "app/base/msg/journal_template_edited.hpp"
#include "app/base/msg/remove_journal.hpp"
#include "app/base/msg/setting_flipped.hpp"
#include "app/base/msg/sort_changed.hpp"
#include "app/base/msg/week_start_changed.hpp"
#include "app/opening/tree_order.hpp"
#include "dates/dates.hpp"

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
        *app.library = LibraryModel::of(std::move(app.library->notebooks), app.own_writes);
    }
    return app.save_settings();
}

Task remove_journal(App& app, Path const& folder)
{
    std::erase_if(app.settings.journals, [&](Path const& journal) { return base::paths::same(journal, folder); });
    return app.save_settings();
}

}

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

Task handle(App& app, msg::SettingFlipped&& m)
{
    return command::flip_setting(app, m.flag);
}

Task handle(App& app, msg::SortChanged&& m)
{
    return set_file_order(app, m.order);
}

Task handle(App& app, msg::RemoveJournal&& m)
{
    return remove_journal(app, m.path);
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
