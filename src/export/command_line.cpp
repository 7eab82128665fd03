#include "export/command_line.hpp"

namespace export_::command_line {

cli::ModeResult run(cli::Args)
{
    // FIXME: map layout and the writers come next; until then nothing is exported.
    return base::Err { std::string("exporting maps is not available in this build yet") };
}

}
