#pragma once

#include "base/io_error.hpp"
#include "base/result.hpp"
#include "map_style/style.hpp"
#include "storage/storage.hpp"
#include "theme/theme.hpp"

#include <array>
#include <chrono>
#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

// Points on the system clock at the 100-nanosecond resolution the file keeps.
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
using Time = std::chrono::time_point<std::chrono::system_clock, Ticks>;
inline constexpr Time EPOCH {};

Time now();

// Order of files in the sidebar.
enum class SortOrder : std::uint8_t { Modified, Name };
enum class NoteFont : std::uint8_t { Sans, Serif, Mono };
// How dates are written in the names of new journal entries and quick notes.
enum class DateFormat : std::uint8_t { System, YearMonthDay, DayMonthYearDots, DayMonthYear, MonthDayYear };
enum class WeekStart : std::uint8_t { System, Monday, Sunday, Saturday };

// The words the settings file writes for each value, in value order.
inline constexpr std::array<std::string_view, 2> SORT_ORDER_KEYS { "modified", "name" };
inline constexpr std::array<std::string_view, 3> NOTE_FONT_KEYS { "sans", "serif", "mono" };
inline constexpr std::array<std::string_view, 5> DATE_FORMAT_KEYS {
    "system", "year-month-day", "day-month-year-dots", "day-month-year", "month-day-year"
};
inline constexpr std::array<std::string_view, 4> WEEK_START_KEYS { "system", "monday", "sunday", "saturday" };

std::string_view key(SortOrder);
std::string_view key(NoteFont);
std::string_view key(DateFormat);
std::string_view key(WeekStart);

// Paths compared the way the platform compares them: component by component, so
// repeated separators, "." components and a trailing separator make no difference.
std::weak_ordering compare_paths(std::filesystem::path const&, std::filesystem::path const&);
bool same_path(std::filesystem::path const&, std::filesystem::path const&);
// The components that take part in a comparison: the root, then every name, without
// empty names or "." after the first.
std::vector<std::filesystem::path> path_components(std::filesystem::path const&);
// Whether the components of `prefix` begin those of `path` (a path starts with itself).
bool path_starts_with(std::filesystem::path const& path, std::filesystem::path const& prefix);
struct PathLess {
    bool operator()(std::filesystem::path const& a, std::filesystem::path const& b) const
    {
        return compare_paths(a, b) < 0;
    }
};

// One entry of the recent list.
struct Recent {
    std::filesystem::path path;
    Time opened;

    bool operator==(Recent const&) const = default;
};

struct Notebook {
    std::string name;
    std::filesystem::path path;

    bool operator==(Notebook const&) const = default;
};

// Every setting of the user. The field order is the order of the keys in the
// file, and each key is its field's name; each field has its row in the table
// of settings/fields.hpp, which the reader and the writer of the file follow.
struct Settings {
    std::optional<std::filesystem::path> notebook;
    // Newest first, at most 8 once the program has touched it.
    std::vector<Recent> recent;
    std::optional<Time> recent_cleared;
    std::vector<std::filesystem::path> favorites;
    bool sidebar_hidden { false };
    // Not set: the sidebar's own width.
    std::optional<float> sidebar_width;
    bool grid_hidden { false };
    bool hints_hidden { false };
    bool toolbar_hidden { false };
    bool minimap_hidden { false };
    SortOrder sort { SortOrder::Modified };
    theme::ThemeId theme { 0 };
    bool app_icon_themed { false };
    bool reminders_off { false };
    // The local day the todo reminder last ran, as YYYY-MM-DD.
    std::optional<std::string> reminded_on;
    NoteFont note_font { NoteFont::Sans };
    map_style::NodeShape node_shape { map_style::NodeShape::Underline };
    map_style::LineStyle line_style { map_style::LineStyle::Curved };
    bool todos_folded { false };
    bool completed_folded { false };
    bool tags_folded { false };
    std::set<std::filesystem::path, PathLess> folded;
    std::vector<Notebook> notebooks;
    bool onboarded { false };
    // Most recently added first.
    std::vector<std::filesystem::path> journals;
    DateFormat date_format { DateFormat::System };
    WeekStart week_start { WeekStart::System };
    // Empty: the built-in template.
    std::string journal_template;
    std::optional<std::string> last_version;

    // The sidebar's width on screen: the user's width kept within its limits, or
    // the default width when none is set. A NaN from the file counts as none.
    float shown_sidebar_width() const;

    // Puts the document first with the current time, once, keeping the newest 8. A
    // document with unsaved changes keeps its Recent row without it (the sidebar's model).
    void add_recent(std::filesystem::path const& path);
    void clear_recent();
    // Removes every copy of a listed path, or appends an unlisted one.
    void toggle_favorite(std::filesystem::path const& path);
    // The same on the journals, except that a new folder goes to the front.
    void toggle_journal_folder(std::filesystem::path const& folder);

    bool operator==(Settings const&) const = default;
};

inline constexpr std::size_t RECENT_LIMIT = 8;
inline constexpr float SIDEBAR_DEFAULT_WIDTH = 248;
inline constexpr float SIDEBAR_MIN_WIDTH = 180;
inline constexpr float SIDEBAR_MAX_WIDTH = 480;

// The date as text in the chosen format; `System` stands for `system_order()`.
std::string format(std::chrono::year_month_day, DateFormat);
// The format of the system's regional date order, worked out once per run.
DateFormat system_order();
// The first of the user's preferred interface languages, by name (a BCP 47 tag or a
// locale name such as en_US.UTF-8); none when the system names none.
std::optional<std::string> first_language();
// The date order of a language tag such as en-US or zh-Hans-CN; none: no language.
DateFormat date_order_of(std::optional<std::string_view> language);

// ---- The file ----

inline constexpr std::string_view FILE_NAME = "config.toml";

struct Position {
    std::uint32_t line { 0 };
    std::uint32_t column { 0 };

    bool operator==(Position const&) const = default;
};

// Why a settings file could not be taken. Where the fault sits in the text, the
// position says so.
struct ReadError {
    std::string message;
    std::optional<Position> position;
    // The key whose value was set aside; empty when the text is no TOML at all.
    std::string key {};
    // Only this entry of the key's list was set aside; the other entries were taken.
    bool entry { false };

    // "line 3, column 18: `theme` takes …, not `tokyo-nite`": the position when it is
    // known, the key set aside, and what its value should have been.
    std::string text() const;
    bool operator==(ReadError const&) const = default;
};

// The record a settings text holds, and the keys whose values were set aside, each
// with why, in the order they stand in the file.
struct ReadSettings {
    Settings settings;
    std::vector<ReadError> set_aside;
};

// Missing keys take their defaults and unknown keys are skipped. A value of the wrong
// shape sets aside only its key, which takes its default, and a broken entry of a list
// only that entry, so one typo never drops the notebooks and recent files; only a text
// that is no TOML fails the whole read.
base::Result<ReadSettings, ReadError> read(std::string_view text);

// What can be read of a text that is no TOML: the lines where it breaks are set
// aside, one by one as the reader meets them, and every other line is read as a whole
// file is, so a cut-off or mangled line never drops the notebooks and recent files.
// Nothing is read when the faults do not end within `MAX_LINES_SET_ASIDE` lines.
inline constexpr std::size_t MAX_LINES_SET_ASIDE = 64;
struct Salvaged {
    ReadSettings read;
    // The lines set aside, in the order met; empty when nothing was read.
    std::vector<std::uint32_t> lines;
};
Salvaged read_around_faults(std::string_view text);

// The text of the settings file. A value that cannot be written (a text that is not
// valid UTF-8, a time before 1970) is left out and the rest is written; a path that
// is not UTF-8 keeps its bytes beside the path as it shows.
std::string render(Settings const&);

// What boot gets: the record, and the reason it is the default one when the file
// exists but could not be taken, or the keys set aside when only some were. Such a
// file is kept aside at once ("config.toml.bak", numbered when taken; a text kept
// before is not kept again), as the first save drops what was not taken; when that
// fails, before the first save, which is refused while the file cannot be kept.
struct Loaded {
    Settings settings;
    std::optional<ReadError> error;
    // The lines set aside of a text that is no TOML, whose other lines were read.
    std::vector<std::uint32_t> lines_set_aside {};
    std::optional<std::filesystem::path> kept;
    std::vector<ReadError> set_aside {};
    // The same text was kept at an earlier start, which told what is wrong with it.
    bool kept_before { false };
};
Loaded load(std::optional<std::filesystem::path> const& folder);

// A save of one snapshot into `config.toml` in the folder (none: there is no
// configuration folder). It takes its turn when it is made, on the thread that
// changed the settings, so saves reach the disk in the order they were started
// and the latest snapshot wins.
struct SaveJob {
    Settings settings;
    std::optional<std::filesystem::path> target;
    storage::WriteTurn turn;
};
SaveJob begin_save(Settings settings, std::optional<std::filesystem::path> const& folder);

enum class SaveStatus : std::uint8_t { Written, NoFolder };

// Writes the snapshot, creating the folder when it is missing. A file that `load`
// could not take is first kept beside it as config.toml.bak (or "config.toml 2.bak"
// and so on); when that fails nothing is written.
base::Result<SaveStatus, base::IoError> save(SaveJob job);

}
