/*
 * Chooses what the program does from its first argument and carries it out. `run` asks choose_mode
 * for the mode, answers the theme listing, version and usage modes with text built here, and hands
 * export and the window to the callbacks in `runners`. Answers go to `out`, while failures and
 * remarks about the arguments go to `err`.
 */
#include "cli.hpp"

#include "base/product.hpp"
#include "console.hpp"
#include "theme/theme.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <ostream>

namespace platform::cli {

namespace {

using base::PRODUCT;

// Opaque colours print as #rrggbb, others add the alpha byte.
std::string color_text(base::Color color)
{
    auto alpha = base::channel_byte(color.a);
    std::string text = fmt::format("#{:02x}{:02x}{:02x}", base::channel_byte(color.r),
        base::channel_byte(color.g), base::channel_byte(color.b));
    // Bytes 255, 128, 0 with alpha 255 give "#ff8000"; with alpha 128 they give "#ff800080".
    if (alpha != 255)
        text += fmt::format("{:02x}", alpha);
    return text;
}

// The label is a view, so it must point to text that outlives the table, as the literals below do.
struct StoredItem {
    std::string_view label;
    theme::ColorRole role;
};

// The stored colours the listing prints, in its order; the board colours follow.
constexpr std::array<StoredItem, 24> LISTED_ROLES { {
    { "bg", theme::ColorRole::Bg },
    { "bg-dark", theme::ColorRole::BgDark },
    { "surface", theme::ColorRole::Surface },
    { "surface-hi", theme::ColorRole::SurfaceHi },
    { "border", theme::ColorRole::Border },
    { "grid", theme::ColorRole::Grid },
    { "selection", theme::ColorRole::Selection },
    { "text", theme::ColorRole::Text },
    { "muted", theme::ColorRole::Muted },
    { "comment", theme::ColorRole::Comment },
    { "accent", theme::ColorRole::Accent },
    { "error", theme::ColorRole::Error },
    { "keyword", theme::ColorRole::Keyword },
    { "type", theme::ColorRole::Type },
    { "function", theme::ColorRole::Function },
    { "number", theme::ColorRole::Number },
    { "punctuation", theme::ColorRole::Punctuation },
    { "b0", theme::ColorRole::B0 },
    { "b1", theme::ColorRole::B1 },
    { "b2", theme::ColorRole::B2 },
    { "b3", theme::ColorRole::B3 },
    { "b4", theme::ColorRole::B4 },
    { "b5", theme::ColorRole::B5 },
    { "b6", theme::ColorRole::B6 },
} };

// Each entry closes with its own semicolon, as in "--a-bg:#102030;", so calls can follow one
// another without a separator.
void append_item(std::string& line, std::string_view label, base::Color color)
{
    line += "--a-";
    line += label;
    line += ':';
    line += color_text(color);
    line += ';';
}

// Call it only with a failed result: the error is read without a check.
void print_failure(std::ostream& err, ModeResult const& result)
{
    err << result.error() << '\n';
}

// A start opens its first argument only; the others are named, so none is lost unseen.
void name_the_rest(std::ostream& err, Args args)
{
    // The min keeps the offset within the span: with no arguments it is 0, where a plain 1 would
    // be past the end.
    for (auto const& argument : args.subspan(std::min<std::size_t>(args.size(), 1)))
        err << "not opened (only the first file is opened): " << argument << '\n';
}

}

Mode choose_mode(Args args)
{
    // This has to come first, since front() below needs an element.
    if (args.empty())
        return Mode::Gui;
    // Only the first argument is looked at, so an option after a file name does not change the
    // mode.
    std::string const& first = args.front();
    if (first == "--themes")
        return Mode::Themes;
    if (first == "--export")
        return Mode::Export;
    if (first == "--version")
        return Mode::Version;
    if (first == "--help" || first == "-h")
        return Mode::Help;
    // "--" ends the options, and "-" alone is a name.
    if (first.size() > 1 && first.starts_with('-') && first != "--")
        return Mode::Usage;
    // File names and links end up here, and so do "-", "--" and an empty argument.
    return Mode::Gui;
}

std::string usage_lines()
{
    // Nothing ties this text to choose_mode, so an option added there must be added here by hand.
    return "usage: tovra [<file> | <file:// link>]\n"
           "       tovra -- <file>\n"
           "       tovra --export <map.tovra> <file> [--size WxH] [--transparent]\n"
           "       tovra --themes\n"
           "       tovra --version\n"
           "       tovra --help | -h\n";
}

Args gui_arguments(Args args)
{
    // Only one leading "--" is dropped. "-- -x.md" gives "-x.md", a name that would count as an
    // unknown option if it came first.
    if (!args.empty() && args.front() == "--")
        return args.subspan(1);
    return args;
}

std::string themes_listing()
{
    std::string text;
    // Walks the ids from 0 up to COUNT, so they must have no gaps.
    for (theme::ThemeId id = 0; id < theme::COUNT; ++id) {
        auto const& palette = theme::palette(id);
        // One line per theme: key, tab, display name, tab, then the colour entries run together.
        text += theme::key(id);
        text += '\t';
        text += theme::display_name(id);
        text += '\t';
        for (auto const& item : LISTED_ROLES)
            append_item(text, item.label, palette[item.role]);
        // The board colours are worked out from the palette, not looked up by role, so they are
        // appended apart from the table.
        auto board = theme::board_colors(palette);
        append_item(text, "board-column", board.column);
        append_item(text, "board-card", board.card);
        append_item(text, "board-edge", board.edge);
        append_item(text, "board-shadow", board.shadow);
        text += '\n';
    }
    return text;
}

std::string version_line()
{
    return fmt::format("{} {}\n", PRODUCT, base::RUNNING_VERSION);
}

int run(Args args, Runners const& runners, std::ostream& out, std::ostream& err)
{
    switch (choose_mode(args)) {
    case Mode::Themes:
        out << themes_listing() << std::flush;
        return 0;
    case Mode::Version:
        platform::attach_parent_console();
        out << version_line() << std::flush;
        return 0;
    case Mode::Export: {
        platform::attach_parent_console();
        // Drops "--export" itself. The offset is within range because this mode is chosen only
        // when a first argument exists.
        auto result = runners.export_map(args.subspan(1));
        if (!result) {
            print_failure(err, result);
            return 1;
        }
        return 0;
    }
    case Mode::Help:
        platform::attach_parent_console();
        out << usage_lines() << std::flush;
        return 0;
    case Mode::Usage:
        platform::attach_parent_console();
        // front() is valid here, as an empty list of arguments picks the window instead.
        err << "unknown option: " << args.front() << '\n' << usage_lines() << std::flush;
        return 2;
    case Mode::Gui: {
        // The "--" goes before the extra files are named: for "-- a b" the window gets both, and
        // only "b" is reported.
        auto const files = gui_arguments(args);
        // Comes before the runner, so the remark is written even when the runner fails.
        name_the_rest(err, files);
        auto result = runners.gui(files);
        if (!result) {
            print_failure(err, result);
            return 1;
        }
        return 0;
    }
    }
    // Each case above returns, so this is reached only by a value outside the enum.
    return 1;
}

}
