#include "library/link_rewrites.hpp"

#include "library/documents.hpp"
#include "mindmap/writer.hpp"
#include "note/wiki.hpp"
#include "storage/storage.hpp"
#include "unicode/utf8.hpp"


namespace library {

namespace {

// The new content of a file, none when it stays as it is, or why it cannot change.
using Rewrite = std::function<base::Result<std::optional<std::string>, MapFileError>(std::string const&)>;

DoneResult rewrite_file(Path const& path, Rewrite const& rewrite)
{
    storage::FolderLock lock(path.parent_path());
    auto bytes = storage::read_file(path);
    if (!bytes)
        return base::Err { access_error(std::move(bytes).error()) };
    auto rewritten = rewrite(*bytes);
    if (!rewritten)
        return base::Err { std::move(rewritten).error() };
    if (!*rewritten)
        return base::Ok {};
    if (auto written = storage::write_atomically(path, **rewritten); !written)
        return base::Err { access_error(std::move(written).error()) };
    return base::Ok {};
}

}

DoneResult update_map_links(Path const& map_path, std::string_view old_name, std::string_view new_name)
{
    return rewrite_file(map_path, [&](std::string const& bytes) -> base::Result<std::optional<std::string>, MapFileError> {
        auto map = mindmap::read_map(bytes);
        if (!map)
            return base::Err { std::move(map).error() };
        if (!map->rename_note_links(old_name, new_name))
            return std::optional<std::string> {};
        return std::optional<std::string> { mindmap::serialize_map(*map) };
    });
}

DoneResult update_note_links(Path const& note_path, std::string_view old_name, std::string_view new_name, Path const& old_folder)
{
    auto folder = unicode::from_utf8_lossy(old_folder.native());
    return rewrite_file(note_path, [&](std::string const& bytes) -> base::Result<std::optional<std::string>, MapFileError> {
        if (!unicode::is_valid_utf8(bytes))
            return base::Err { access_error(base::IoError::invalid_data("stream did not contain valid UTF-8")) };
        return note::wiki::rewrite_links(bytes, old_name, new_name, folder);
    });
}

MoveResult rename_map(Path const& map_path, std::string_view new_title)
{
    auto loaded = load_map(map_path);
    if (!loaded)
        return base::Err { std::move(loaded).error() };
    auto& map = loaded->map;
    map.node(map.main_topic()).text = std::string(new_title);
    auto saved = save_map(loaded->hash, map_path, map, true);
    if (!saved)
        return base::Err { std::move(saved).error() };
    return PathPair { map_path, saved->path };
}

kit::core::Task<DoneResult> update_map_file(Path map_path, std::string old_name, std::string new_name)
{
    return file_job_in_turn<base::Ok>(map_path, [map_path, old_name = std::move(old_name), new_name = std::move(new_name)] {
        return update_map_links(map_path, old_name, new_name);
    });
}

kit::core::Task<DoneResult> rewrite_links_task(Path note_path, std::string old_name, std::string new_name, Path old_folder)
{
    return file_job_in_turn<base::Ok>(note_path, [note_path, old_name = std::move(old_name), new_name = std::move(new_name), old_folder = std::move(old_folder)] {
        return update_note_links(note_path, old_name, new_name, old_folder);
    });
}

kit::core::Task<MoveResult> resave_map(Path map_path, std::string new_title)
{
    return file_job_in_turn<PathPair>(map_path, [map_path, new_title = std::move(new_title)] { return rename_map(map_path, new_title); });
}

}
