/*
 * Passes the arguments and the two runners to the command line code, whose result becomes the exit
 * code.
 */
#include "app/gui.hpp"
#include "base/heap.hpp"
#include "platform/cli.hpp"
#include "export/command_line.hpp"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    base::hand_large_blocks_back_when_freed();
    // With argc 0 there is no program name to skip.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    platform::cli::Runners runners {
        .export_map = export_::command_line::run,
        .gui = app::run_gui,
    };
    return platform::cli::run(args, runners, std::cout, std::cerr);
}
