#include "support/browser.hpp"

#include <cstdlib>
#include <unistd.h>

namespace test {

bool has_browser() { return std::system("command -v chromium >/dev/null 2>&1") == 0; }

bool run_browser(std::string const& arguments, std::filesystem::path const& page, std::filesystem::path const& scratch)
{
    // Chromium refuses to start as root without its sandbox turned off; users never run
    // the tests as root, so only then is it turned off.
    std::string const sandbox = geteuid() == 0 ? " --no-sandbox" : "";
    std::string const command = "chromium --headless --disable-gpu --disable-quic --no-first-run"
                                " --disable-background-networking --disable-component-update --disable-sync"
        + sandbox + " --user-data-dir='" + (scratch / "browser-profile").string() + "' " + arguments + " 'file://"
        + page.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

}
