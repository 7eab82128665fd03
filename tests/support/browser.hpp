#pragma once

#include <filesystem>
#include <string>

namespace test {

// Whether a headless Chromium is on PATH for the tests that read an export the way a
// browser shows it.
bool has_browser();
// Opens `page` in headless Chromium with `arguments` (such as "--screenshot=…" or
// "--print-to-pdf=…"), with a fresh profile under `scratch` and no background
// networking, which this machine's closed network would refuse; true when it ended well.
bool run_browser(std::string const& arguments, std::filesystem::path const& page, std::filesystem::path const& scratch);

}
