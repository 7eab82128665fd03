#pragma once

// The Settings window: one scrollable page that shows the settings record and sends
// a command or a settings message for every change; it keeps nothing itself.

#include "kit/core/editor.hpp"
#include "kit/element.hpp"
#include "settings/settings.hpp"

#include <chrono>

namespace app::settings_view {

// `today`: the local date the date-format samples show.
kit::Element view(settings::Settings const& settings, kit::core::editor::Content const& journal_template,
    std::chrono::year_month_day today);

// The template editor takes the stored journal template, as the window opens.
void reset_template_editor(kit::core::editor::Content& editor, settings::Settings const& settings);

}
