#pragma once

#include "cli.hpp"

namespace export_::command_line {

// `tovra --export <map> <file> [--size WxH] [--transparent]`; args follow "--export".
cli::ModeResult run(cli::Args args);

}
