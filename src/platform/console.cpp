#include "platform/console.hpp"

#ifdef _WIN32
#    include <windows.h>
#endif

namespace platform {

void attach_parent_console()
{
#ifdef _WIN32
    // Failure means there is no parent console, or output is redirected; both are fine.
    AttachConsole(ATTACH_PARENT_PROCESS);
#endif
}

}
