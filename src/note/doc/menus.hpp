#pragma once

#include "dates/dates.hpp"
#include "find/text_find.hpp"
#include "fuzzy/fuzzy.hpp"
#include "note/doc/position.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The transient menus and prompts a note holds while they are open, and the find
// bar's state. The note pane types into them and applies their results; the note
// creates them, closes them and drops them.
namespace note::doc {

struct TagRow {
    enum class Kind : std::uint8_t { Known, New };
    Kind kind { Kind::Known };
    // The known tag's index, for a Known row.
    std::size_t tag { 0 };

    bool operator==(TagRow const&) const = default;
};

struct TagMenu {
    std::string query;
    std::vector<TagRow> rows;
    // The known tags, without "#", filled in by the application.
    std::shared_ptr<std::vector<std::string> const> known;
    std::size_t highlighted { 0 };
    // The range the chosen tag replaces.
    DocSelection range;
};

struct LinkPicker {
    fuzzy::FilterList list;
    // Per entry of the list, the text a link names it by: its title, with its folders
    // in front where another document shares the title. None: the titles.
    std::shared_ptr<std::vector<std::string> const> links {};
    DocSelection range;
    // Opened by typing "[[" rather than by the link-to-note command.
    bool typed { false };
};

struct DueMenu {
    dates::DueMenu menu;
    DocSelection range;
    // The first day of the month the calendar shows.
    dates::Date shown_month {};
};

struct LinkPrompt {
    std::string text;
    DocSelection range;
};

struct SlashMenu {
    std::string query;
    // Rows of the command table, best first.
    std::vector<std::size_t> rows;
    std::size_t highlighted { 0 };
};

struct FindMatch {
    std::uint64_t unit { 0 };
    std::uint64_t start { 0 };
    std::uint64_t end { 0 };

    bool operator==(FindMatch const&) const = default;
};

struct FindState {
    // The query field's text as last received.
    std::string query;
    // Whether the bar is open, the folded query, the matches in the page's blocks or
    // the source's lines with the current one and the status, the caches, and the
    // flag that the selection or the text moved since the last step.
    find::TextFind text;
};

// Keeps the rows of the tag menu in step with its query and known tags.
void filter_tags(TagMenu& menu, std::string_view query);
// Today in the system's time zone, from the clock.
dates::Date local_today();

}
