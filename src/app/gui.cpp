#include "app/gui.hpp"

namespace app {

cli::ModeResult run_gui(cli::Args)
{
    // FIXME: the windows come with the toolkit; until then the GUI start refuses.
    return base::Err { std::string("the application window is not available in this build yet") };
}

}
