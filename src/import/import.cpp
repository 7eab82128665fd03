/*
 * Runs imports as blocking tasks. `import_file` and `import_markdown` each pack their work into a
 * job that converts the source to a map and passes it to `save_imported_map`; `run_import` runs
 * the job and pairs its result with the name to show. A failing step returns its `ImportError` at
 * once, so the steps after it don't run.
 */
#include "import.hpp"

#include "kit/core/task.hpp"
#include "storage/storage.hpp"
#include "unicode/chars.hpp"
#include "unicode/utf8.hpp"

#include <system_error>

namespace import_ {

std::optional<std::string> extension_of(Path const& path)
{
    auto name = path.filename().string();
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    // A leading dot starts a hidden name, not an extension: ".opml" has none. "plan.v2.mm" gives
    // "mm", and "plan." gives an empty extension, not none.
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return std::nullopt;
    return name.substr(dot + 1);
}

namespace {

// Stands in for the result of a job that never delivered one, so that the task still ends in an
// `Imported`.
ImportError incomplete_job()
{
    return ImportError::unreadable(base::share(base::IoError::other("the import task was stopped before it finished")));
}

kit::core::Task<Imported> run_import(std::string name, std::function<ImportResult()> job)
{
    // The outcome holds either the job's own result, success or failure, or the mark that it
    // didn't complete; both become an `Imported` with the same name.
    return kit::core::blocking<ImportResult>(std::move(job)).map([name = std::move(name)](std::variant<ImportResult, kit::core::Incomplete> outcome) {
        if (auto* result = std::get_if<ImportResult>(&outcome))
            return Imported { std::move(*result), name };
        return Imported { base::Err { incomplete_job() }, name };
    });
}

}

std::optional<ImportFormat> format_from_extension(Path const& path)
{
    auto extension = extension_of(path);
    if (!extension || !unicode::is_valid_utf8(*extension))
        return std::nullopt;
    for (char& c : *extension)
        c = unicode::chars::ascii_lower(c);
    if (*extension == "opml")
        return ImportFormat::Opml;
    if (*extension == "mm")
        return ImportFormat::FreeMind;
    if (*extension == "xmind")
        return ImportFormat::XMind;
    return std::nullopt;
}

std::string file_title(Path const& path)
{
    auto name = path.filename().string();
    // Taken out first, as the cut below would leave "." of it.
    if (name == "..")
        return name;
    // Just the last extension goes: "plan.v2.opml" becomes "plan.v2", while ".opml" stays whole.
    auto dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0)
        name.resize(dot);
    return unicode::from_utf8_lossy(name);
}

ImportResult save_imported_map(mindmap::Map map, std::optional<Path> const& folder, std::optional<Path> const& named_after)
{
    if (!folder)
        return ImportedMap { std::move(map), std::nullopt };
    // The map is passed on before it is moved into the result, so it must not be moved here. When
    // saving fails, only the error is returned.
    auto saved = library::save_new_map(*folder, map, named_after);
    if (!saved)
        return base::Err { ImportError::save_failed(std::move(saved).error()) };
    return ImportedMap { std::move(map), std::move(*saved) };
}

kit::core::Task<Imported> import_file(std::string name, Path path, std::optional<Path> folder, ImportFormat format)
{
    return run_import(std::move(name), [path = std::move(path), folder = std::move(folder), format]() -> ImportResult {
        // With an error code the size query doesn't throw. Its failure is passed over here, since
        // reading the file reports its own error.
        std::error_code error;
        auto size = std::filesystem::file_size(path, error);
        // A file of exactly the limit is still read.
        if (!error && size > MAX_IMPORT_FILE)
            return base::Err { ImportError::invalid(format, "it’s too large") };
        auto content = storage::read_file(path);
        if (!content)
            return base::Err { ImportError::unreadable(base::share(std::move(content).error())) };
        // The file's title goes along for the reader to use, as `read_opml` does when the document
        // names none.
        auto map = read_outline(format, *content, file_title(path));
        if (!map)
            return base::Err { std::move(map).error() };
        return save_imported_map(std::move(*map), folder);
    });
}

kit::core::Task<Imported> import_markdown(std::string name, std::string text, std::string title, std::optional<Path> folder,
    std::optional<Path> named_after)
{
    // The job owns its strings and paths, because it may run after this call has returned.
    return run_import(std::move(name), [text = std::move(text), title = std::move(title), folder = std::move(folder), named_after = std::move(named_after)]() -> ImportResult {
        auto map = markdown_to_map(text, title);
        if (!map)
            return base::Err { std::move(map).error() };
        return save_imported_map(std::move(*map), folder, named_after);
    });
}

}
