#pragma once

#include "base/result.hpp"

#include <functional>
#include <iosfwd>
#include <span>
#include <string>

// The program's entry: the first user argument picks one of four modes.
namespace cli {

enum class Mode {
    Themes,
    Export,
    Version,
    Gui,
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

// Runs the chosen mode and returns the exit code, 0 or 1.
int run(Args args, Runners const& runners, std::ostream& out, std::ostream& err);

}
