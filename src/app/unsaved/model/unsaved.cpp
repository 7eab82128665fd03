#include "app/unsaved/model/unsaved.hpp"

#include "json/json.hpp"
#include "json/write.hpp"
#include "storage/private_file.hpp"
#include "storage/storage.hpp"
#include "storage/text_faults.hpp"
#include "unicode/percent.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <fmt/format.h>

namespace app::unsaved {

namespace {

using json::Value;
using Fail = base::Err<std::string>;

std::optional<std::string> take_string(Value& value)
{
    if (auto* s = value.as_string())
        return std::move(*s);
    return std::nullopt;
}

// Each member of the object into its slot by name. A member of another name is one a
// later version wrote, or a misspelt one: written back without it, the file would lose
// it, so the file is not taken.
template <std::size_t N>
base::Result<void, std::string> named_members(json::Object& object, std::array<std::string_view, N> names, std::array<Value*, N>& out)
{
    for (auto& member : object) {
        auto const slot = std::find(names.begin(), names.end(), member.key);
        if (slot == names.end()) {
            std::string expected;
            for (auto name : names)
                expected += fmt::format("{}`{}`", expected.empty() ? "" : ", ", name);
            return Fail { fmt::format("unknown field `{}`, expected one of {}", member.key, expected) };
        }
        auto& value = out[static_cast<std::size_t>(slot - names.begin())];
        if (value)
            return Fail { fmt::format("duplicate field `{}`", member.key) };
        value = &member.value;
    }
    return base::Ok {};
}

// A record's exact path bytes, kept beside its "path" when they are not UTF-8, which
// JSON text cannot hold: "path" is then what the name shows as, for readers that know
// no more.
constexpr std::string_view PATH_BYTES = "path_bytes";

// The record's values in their order, from an object (named members, each at most
// once) or from an array of the first three in order. Only the fourth member and the
// one at `optional_index` may be missing.
base::Result<std::array<Value*, 4>, std::string> fields(Value& value, std::array<std::string_view, 4> names,
    std::string_view what, std::size_t optional_index)
{
    std::array<Value*, 4> out {};
    if (auto* array = value.as_array()) {
        if (array->size() != 3)
            return Fail { fmt::format("invalid length {}, expected {} with 3 elements", array->size(), what) };
        for (std::size_t i = 0; i < 3; ++i)
            out[i] = &(*array)[i];
        return out;
    }
    auto* object = value.as_object();
    if (!object)
        return Fail { fmt::format("invalid type: {}, expected {}", value.describe(), what) };
    if (auto named = named_members(*object, names, out); !named)
        return Fail { std::move(named).error() };
    for (std::size_t i = 0; i < 3; ++i)
        if (!out[i] && i != optional_index)
            return Fail { fmt::format("missing field `{}`", names[i]) };
    return out;
}

// The path of a record: its exact bytes when it kept them, else its "path".
base::Result<std::filesystem::path, std::string> record_path(Value& path, Value* bytes)
{
    auto shown = take_string(path);
    if (!shown)
        return Fail { "invalid type, expected a string" };
    std::optional<std::string> exact;
    if (bytes) {
        exact = take_string(*bytes);
        if (!exact)
            return Fail { "invalid type, expected a string" };
    }
    auto named = unicode::path_of_texts(*shown, exact);
    if (!named)
        return Fail { fmt::format("invalid value for `{}`", PATH_BYTES) };
    return std::move(*named);
}

base::Result<std::vector<KeptNote>, std::string> read_notes(Value& value)
{
    auto* array = value.as_array();
    if (!array)
        return Fail { "invalid type: " + value.describe() + ", expected a sequence" };
    std::vector<KeptNote> notes;
    for (auto& item : *array) {
        auto f = fields(item, { "path", "base", "text", PATH_BYTES }, "struct KeptNote", 3);
        if (!f)
            return Fail { std::move(f).error() };
        auto path = record_path(*f.value()[0], f.value()[3]);
        if (!path)
            return Fail { std::move(path).error() };
        auto base = take_string(*f.value()[1]);
        auto text = take_string(*f.value()[2]);
        if (!base || !text)
            return Fail { "invalid type, expected a string" };
        notes.push_back({ std::move(path).value(), std::move(*base), std::move(*text) });
    }
    return notes;
}

base::Result<std::vector<KeptMap>, std::string> read_maps(Value& value)
{
    auto* array = value.as_array();
    if (!array)
        return Fail { "invalid type: " + value.describe() + ", expected a sequence" };
    std::vector<KeptMap> maps;
    for (auto& item : *array) {
        // The array form gives path, known, map; the object form names them.
        auto f = fields(item, { "path", "known", "map", PATH_BYTES }, "struct KeptMap", 1);
        if (!f)
            return Fail { std::move(f).error() };
        auto path = record_path(*f.value()[0], f.value()[3]);
        if (!path)
            return Fail { std::move(path).error() };
        auto map = take_string(*f.value()[2]);
        if (!map)
            return Fail { "invalid type, expected a string" };
        std::optional<std::uint64_t> known;
        if (Value* k = f.value()[1]; k && !k->is_null()) {
            known = k->as_u64();
            if (!known)
                return Fail { "invalid value: " + k->describe() + ", expected u64" };
        }
        maps.push_back({ std::move(path).value(), known, std::move(*map) });
    }
    return maps;
}

// A window's path: a string, or, for a path that is not UTF-8, an object with the
// record's "path" and "path_bytes".
base::Result<std::vector<std::filesystem::path>, std::string> read_windows(Value& value)
{
    auto* array = value.as_array();
    if (!array)
        return Fail { "invalid type: " + value.describe() + ", expected a sequence" };
    std::vector<std::filesystem::path> windows;
    for (auto& item : *array) {
        Value* shown = &item;
        std::array<Value*, 2> f {};
        if (auto* object = item.as_object()) {
            if (auto named = named_members<2>(*object, { "path", PATH_BYTES }, f); !named)
                return Fail { std::move(named).error() };
            if (!f[0])
                return Fail { "missing field `path`" };
            shown = f[0];
        }
        auto path = record_path(*shown, f[1]);
        if (!path)
            return Fail { std::move(path).error() };
        windows.push_back(std::move(path).value());
    }
    return windows;
}

}

base::Result<Backup, std::string> read_backup(std::string_view text)
{
    auto parsed = json::parse(text);
    if (!parsed)
        return Fail { parsed.error().message() };
    Value& root = parsed.value().root;
    std::array<Value*, 3> parts {};
    if (auto* array = root.as_array()) {
        if (array->size() > 3)
            return Fail { "invalid length, expected struct Backup with 3 elements" };
        for (std::size_t i = 0; i < array->size(); ++i)
            parts[i] = &(*array)[i];
    } else if (auto* object = root.as_object()) {
        if (auto named = named_members<3>(*object, { "notes", "maps", "windows" }, parts); !named)
            return Fail { std::move(named).error() };
    } else {
        return Fail { "invalid type: " + root.describe() + ", expected struct Backup" };
    }
    Backup backup;
    if (parts[0]) {
        auto notes = read_notes(*parts[0]);
        if (!notes)
            return Fail { std::move(notes).error() };
        backup.notes = std::move(notes).value();
    }
    if (parts[1]) {
        auto maps = read_maps(*parts[1]);
        if (!maps)
            return Fail { std::move(maps).error() };
        backup.maps = std::move(maps).value();
    }
    if (parts[2]) {
        auto windows = read_windows(*parts[2]);
        if (!windows)
            return Fail { std::move(windows).error() };
        backup.windows = std::move(windows).value();
    }
    return backup;
}

base::Result<std::filesystem::path, base::IoError> move_aside(std::filesystem::path const& file)
{
    auto const name = file.filename().string();
    for (int n = 1; n < 1000; ++n) {
        auto const aside = file.parent_path() / (n == 1 ? name + ".bak" : fmt::format("{} {}.bak", name, n));
        auto moved = storage::rename_without_replacing(file, aside);
        if (moved)
            return aside;
        if (moved.error().kind != base::IoErrorKind::AlreadyExists)
            return base::Err { storage::file_fault(std::move(moved).error(), file) };
    }
    return base::Err { base::IoError::other("every name to keep it under is taken") };
}

}

namespace app::unsaved {

namespace {

// "{" and "path", and after it the exact bytes when they are not UTF-8.
void write_path(unicode::PathTexts const& texts, std::string& out)
{
    out += "{\"path\":";
    json::write_string(texts.shown, out);
    if (!texts.exact)
        return;
    out += fmt::format(",\"{}\":", PATH_BYTES);
    json::write_string(*texts.exact, out);
}

void write_path(std::filesystem::path const& path, std::string& out) { write_path(unicode::path_texts(path), out); }

// A window as a bare string, as every reader takes it, unless its path is not UTF-8:
// then as a record's path alone.
void write_window(std::filesystem::path const& path, std::string& out)
{
    auto const texts = unicode::path_texts(path);
    if (!texts.exact) {
        json::write_string(texts.shown, out);
        return;
    }
    write_path(texts, out);
    out += "}";
}

}

std::string write_text(Backup const& backup)
{
    std::string out = "{\"notes\":[";
    bool first = true;
    for (auto const& note : backup.notes) {
        if (!first)
            out += ",";
        first = false;
        write_path(note.path, out);
        out += ",\"base\":";
        json::write_string(note.base, out);
        out += ",\"text\":";
        json::write_string(note.text, out);
        out += "}";
    }
    out += "],\"maps\":[";
    first = true;
    for (auto const& map : backup.maps) {
        if (!first)
            out += ",";
        first = false;
        write_path(map.path, out);
        if (map.known)
            out += fmt::format(",\"known\":{}", *map.known);
        out += ",\"map\":";
        json::write_string(map.map, out);
        out += "}";
    }
    out += "],\"windows\":[";
    first = true;
    for (auto const& path : backup.windows) {
        if (!first)
            out += ",";
        first = false;
        write_window(path, out);
    }
    out += "]}";
    return out;
}

bool holds_work(Backup const& backup) { return !backup.notes.empty() || !backup.maps.empty(); }

StoreResult write_backup(std::filesystem::path const& file, Backup const& backup)
{
    // Window paths alone bring back the windows open at quit.
    if (!holds_work(backup) && backup.windows.empty()) {
        std::error_code error;
        std::filesystem::remove(file, error);
    } else {
        auto const text = write_text(backup);
        // It holds the whole text of every unsaved note.
        auto written = storage::write_private(file, text);
        if (!written)
            return base::Err { storage::FailedWrite {
                storage::file_fault(std::move(written).error(), file), text.size(), storage::write_place(file) } };
    }
    return base::Ok {};
}

namespace {

std::mutex write_turn;
std::uint64_t last_written { 0 };
std::atomic<std::uint64_t> last_taken { 0 };

}

std::uint64_t next_generation() { return ++last_taken; }

StoreResult write_in_turn(std::uint64_t generation, std::filesystem::path const& file, Backup const& backup)
{
    std::lock_guard lock(write_turn);
    // A later collection was written already: this older one would undo it.
    if (generation < last_written)
        return base::Ok {};
    last_written = generation;
    return write_backup(file, backup);
}

}
