#pragma once

#include "base/result.hpp"

#include <functional>
#include <iosfwd>
#include <span>
#include <string>

// The program's entry: the first user argument picks the mode.
namespace platform::cli {

enum class Mode {
    Themes,
    Export,
    Version,
    Gui,
    // "--help" or "-h": the usage lines on standard output.
    Help,
    // An argument that looks like an option and is none: the usage lines on standard
    // error, and no window.
    Usage,
};

using Args = std::span<std::string const>;
using ModeResult = base::Result<void, std::string>;

// The modes that live in other layers, handed in by main() so this stays testable.
struct Runners {
    std::function<ModeResult(Args)> export_map;
    std::function<ModeResult(Args)> gui;
};

// `args` are the user's arguments, program name skipped.
Mode choose_mode(Args args);
std::string themes_listing();
std::string version_line();
// The modes, one a line.
std::string usage_lines();
// What the window is given: the arguments, after a leading "--" that ends the options.
Args gui_arguments(Args args);

// Runs the chosen mode and returns the exit code: 0, 1 for a failure, 2 for a wrong
// option.
int run(Args args, Runners const& runners, std::ostream& out, std::ostream& err);

}
