#pragma once

namespace platform {

// Joins the console of the process that started us, so a GUI-subsystem build can
// still answer on the command line. A no-op where programs always have one.
void attach_parent_console();

}
