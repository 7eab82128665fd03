#include "export/command_line.hpp"

#include "base/io_error.hpp"
#include "export/job.hpp"
#include "export/outline.hpp"
#include "export/png/rasterize.hpp"
#include "export/svg.hpp"
#include "library/documents.hpp"
#include "mindmap/file.hpp"
#include "mindmap/layout/layout.hpp"
#include "mindmap/layout/measure.hpp"
#include "mindmap/layout/text_measurer.hpp"
#include "mindmap/scene/scene.hpp"
#include "png/encode.hpp"
#include "storage/storage.hpp"
#include "storage/text_faults.hpp"
#include "text/font_system.hpp"
#include "unicode/utf8.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace export_::command_line {

namespace {

// The command line always draws in the first built-in theme.
constexpr theme::ThemeId EXPORT_THEME = 0;

// A whole half of a --size value as an f32: optional sign, digits with an optional
// fraction and exponent, or inf, infinity and nan in any case.
std::optional<float> parse_float(std::string_view text)
{
    if (text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || (text.front() == '-' && text.size() > 1 && text[1] == '+'))
        return std::nullopt;
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc {} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Sizes that are not finite, or that the file's number form writes as 0, would make
// a picture with no dimensions.
bool is_usable(Size size)
{
    auto usable = [](float side) { return std::isfinite(side) && side > 0 && svg::number(side) != "0"; };
    return usable(size.width) && usable(size.height);
}

std::optional<Size> parse_size(std::string_view value)
{
    auto x = value.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    auto width = parse_float(value.substr(0, x));
    auto height = parse_float(value.substr(x + 1));
    if (!width || !height)
        return std::nullopt;
    Size size { *width, *height };
    if (!is_usable(size))
        return std::nullopt;
    return size;
}

std::string path_text(std::string_view path) { return unicode::from_utf8_lossy(path); }

}

base::Result<ExportOptions, std::string> parse_options(platform::cli::Args args)
{
    auto usage = [] { return base::Err { std::string(USAGE) }; };
    if (args.size() < 2)
        return usage();
    ExportOptions options { .map = args[0], .file = args[1], .size = std::nullopt, .transparent = false };
    for (std::size_t i = 2; i < args.size(); ++i) {
        auto const& arg = args[i];
        if (arg == "--transparent") {
            options.transparent = true;
        } else if (arg == "--size") {
            if (i + 1 == args.size() || !unicode::is_valid_utf8(args[i + 1]))
                return usage();
            auto size = parse_size(args[++i]);
            if (!size)
                return usage();
            options.size = size;
        } else {
            return usage();
        }
    }
    return options;
}

std::optional<export_format::ExportFormat> export_kind(std::string_view file)
{
    // "out.svg/" names a folder; it is judged by its name and then fails as a write.
    while (file.size() > 1 && file.back() == '/')
        file.remove_suffix(1);
    auto slash = file.find_last_of('/');
    auto name = slash == std::string_view::npos ? file : file.substr(slash + 1);
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    auto extension = name.substr(dot + 1);
    if (extension.empty())
        return std::nullopt;
    return export_format::format_for_extension(unicode::from_utf8_lossy(extension));
}

// "out/Start.png: its folder “out” is read-only", "readme.txt is neither a mind map…":
// a saying about the file itself follows its name as its subject.
std::string said_of(std::string const& path, std::string_view saying)
{
    if (storage::says_of_itself(saying))
        return fmt::format("{} {}", path_text(path), saying);
    return fmt::format("{}: {}", path_text(path), saying);
}

std::string file_error(std::string const& path, base::IoError error)
{
    return said_of(path, storage::file_fault(std::move(error), path).text);
}

platform::cli::ModeResult run(platform::cli::Args args)
{
    auto parsed = parse_options(args);
    if (!parsed)
        return base::Err { std::move(parsed).error() };
    auto const& options = *parsed;
    auto format = export_kind(options.file);
    if (!format)
        return base::Err { std::string(WRONG_EXTENSION) };

    // Read as the window opens it, so both say the same of a file that is no map.
    auto loaded = library::load_map(options.map);
    if (!loaded) {
        // A note that was read is no damaged map: the user gave the wrong kind of file.
        if (loaded.error().kind() == library::MapFileError::Kind::Invalid && std::filesystem::path(options.map).extension() == ".md")
            return base::Err { fmt::format("--export takes a mind map; {} is a note", path_text(options.map)) };
        return base::Err { said_of(options.map, loaded.error().message()) };
    }
    auto const* map = &loaded->map;

    if (!text::register_embedded_fonts())
        return base::Err { std::string("the built-in fonts could not be read") };
    mindmap::layout::MeasureCache measures;
    mindmap::layout::TextMeasurer measurer;
    auto boxes = mindmap::layout::lay_out_for_export(*map, measures, map->shape, measurer);
    mindmap::scene::NoteLinks note_links;
    mindmap::scene::ExportSource source { note_links, *map, boxes, measures, EXPORT_THEME, true };
    auto const& title = map->node(map->main_topic()).text;

    std::string output;
    if (*format == export_format::ExportFormat::Svg) {
        std::optional<mindmap::scene::Size> size;
        if (options.size)
            size = mindmap::scene::Size { options.size->width, options.size->height };
        output = svg::write_svg(mindmap::scene::build_scene(source), size);
    } else if (*format == export_format::ExportFormat::Png) {
        auto image = png::rasterize(mindmap::scene::build_scene(source), options.transparent);
        if (!image)
            return base::Err { std::move(image).error() };
        auto encoded = ::png::encode_png(*image);
        if (!encoded)
            return base::Err { std::move(encoded).error() };
        output = std::move(*encoded);
    } else {
        auto written = write_export(outline::prepare_map_export(source, *format, title));
        if (!written)
            return base::Err { std::move(written).error() };
        output = std::move(*written);
    }
    // A name ending in "/" names a folder, as the system says when asked to create it.
    if (!std::filesystem::path(options.file).has_filename())
        return base::Err { file_error(options.file, base::IoError::from_errno(EISDIR)) };
    // Through a temporary file and a rename, as every save: a full disk or a kill
    // leaves the file that was there, never half of the new one.
    if (auto written = storage::write_atomically(options.file, output); !written)
        return base::Err { file_error(options.file, std::move(written).error()) };
    return {};
}

}
