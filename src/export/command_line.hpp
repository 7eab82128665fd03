#pragma once

// `tovra --export <map> <file> [--size <width>x<height>] [--transparent]`: one map
// file to another format without a window, always in the first theme with the
// grid shown. Nothing is printed on success; a failure is one message.

#include "export_format/format.hpp"
#include "platform/cli.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace export_::command_line {

struct Size {
    float width { 0 };
    float height { 0 };
    bool operator==(Size const&) const = default;
};

struct ExportOptions {
    std::string map;
    std::string file;
    std::optional<Size> size;
    bool transparent { false };

    bool operator==(ExportOptions const&) const = default;
};

inline constexpr std::string_view USAGE = "usage: --export <map> <file> [--size <width>x<height>] [--transparent]";
inline constexpr std::string_view WRONG_EXTENSION = "the file to write must end in .png, .pdf, .svg, .html, .opml or .md";

// The arguments after "--export"; the usage message when they are wrong.
base::Result<ExportOptions, std::string> parse_options(platform::cli::Args args);

// The format the output path's extension names: the text after the last dot of
// its last component, unless that dot begins the component.
std::optional<export_format::ExportFormat> export_kind(std::string_view file);

// "<path>: <the system's message> (os error N)".
std::string read_error(std::string_view path, int error_code);

// The arguments follow "--export".
platform::cli::ModeResult run(platform::cli::Args args);

}
