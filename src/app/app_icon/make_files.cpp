// Writes the built-in icon's files into the folder it is given: the SVG and a PNG per
// size, which the build embeds into the program and installs into the icon theme.

#include "app/app_icon/icon.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make_app_icons FOLDER\n", stderr);
        return 1;
    }
    std::filesystem::path const folder = argv[1];
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "tovra.svg", std::ios::binary) << app::app_icon::svg_text(0);
    for (std::uint32_t size : app::app_icon::BUILT_IN_SIZES) {
        auto const png = app::app_icon::render_png(0, size);
        if (!png) {
            std::fprintf(stderr, "make_app_icons: the icon did not render at %u pixels\n", size);
            return 1;
        }
        std::ofstream out(folder / ("tovra-" + std::to_string(size) + ".png"), std::ios::binary);
        out << *png;
        if (!out) {
            std::fprintf(stderr, "make_app_icons: could not write into %s\n", folder.c_str());
            return 1;
        }
    }
    return 0;
}
