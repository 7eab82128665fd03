#include "mindmap/file.hpp"

#include "base/to_float.hpp"
#include "unicode/shown_name.hpp"
#include "unicode/utf8.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_map>
#include <vector>

namespace mindmap::file {

namespace {

// The records of the file as written, before any check of their content.
struct FileConnection {
    NodeKey to;
    Heads heads { Heads::One };
};

struct FileNode {
    NodeKey id;
    std::optional<NodeKey> parent;
    std::string text;
    std::optional<Side> side;
    std::optional<std::uint64_t> color;
    bool bold { false };
    float x { 0 };
    float y { 0 };
    std::optional<std::string> note;
    std::vector<FileConnection> connections;
};

struct File {
    std::uint32_t version { 0 };
    std::optional<NodeShape> shape;
    std::optional<LineStyle> lines;
    std::vector<FileNode> nodes;
};

constexpr std::array<std::string_view, 4> FILE_FIELDS { "version", "shape", "lines", "nodes" };
constexpr std::array<std::string_view, 10> NODE_FIELDS { "id", "parent", "text", "side", "color", "bold", "x", "y", "note", "connections" };
constexpr std::array<std::string_view, 2> CONNECTION_FIELDS { "to", "heads" };

// Turns the JSON tree into the records, with the JSON reader's messages for
// every key that is missing or holds the wrong thing.
class Decoder {
public:
    explicit Decoder(json::Document const& doc)
        : m_doc(doc)
    {
    }

    template<typename T>
    using Decoded = base::Result<T, json::Error>;

    Decoded<File> file(json::Value& value)
    {
        auto* members = value.as_object();
        if (!members)
            return base::Err { m_doc.invalid_type(value, "struct File") };
        File file;
        bool has_version = false;
        bool has_nodes = false;
        json::FieldsSeen seen(FILE_FIELDS);
        for (auto& member : *members) {
            if (auto repeated = seen.check(m_doc, member))
                return base::Err { std::move(*repeated) };
            auto const& key = member.key;
            auto& field = member.value;
            if (key == "version") {
                auto version = unsigned_of(field, std::numeric_limits<std::uint32_t>::max(), "u32");
                if (!version)
                    return base::Err { std::move(version).error() };
                file.version = std::uint32_t(*version);
                has_version = true;
            } else if (key == "shape") {
                auto shape = word_of<NodeShape>(field, NODE_SHAPE_WORDS, "NodeShape");
                if (!shape)
                    return base::Err { std::move(shape).error() };
                file.shape = *shape;
            } else if (key == "lines") {
                auto lines = word_of<LineStyle>(field, LINE_STYLE_WORDS, "LineStyle");
                if (!lines)
                    return base::Err { std::move(lines).error() };
                file.lines = *lines;
            } else if (key == "nodes") {
                auto* items = field.as_array();
                if (!items)
                    return base::Err { m_doc.invalid_type(field, "a sequence") };
                file.nodes.reserve(items->size());
                for (auto& item : *items) {
                    auto decoded = node(item);
                    if (!decoded)
                        return base::Err { std::move(decoded).error() };
                    file.nodes.push_back(std::move(*decoded));
                }
                has_nodes = true;
            }
        }
        if (!has_version)
            return base::Err { m_doc.missing_field(value, "version") };
        if (!has_nodes)
            return base::Err { m_doc.missing_field(value, "nodes") };
        return file;
    }

private:
    Decoded<FileNode> node(json::Value& value)
    {
        auto* members = value.as_object();
        if (!members)
            return base::Err { m_doc.invalid_type(value, "struct FileNode") };
        FileNode node;
        bool has_id = false;
        bool has_text = false;
        json::FieldsSeen seen(NODE_FIELDS);
        for (auto& member : *members) {
            if (auto repeated = seen.check(m_doc, member))
                return base::Err { std::move(*repeated) };
            auto const& key = member.key;
            auto& field = member.value;
            if (key == "id") {
                auto id = key_of(field);
                if (!id)
                    return base::Err { std::move(id).error() };
                node.id = *id;
                has_id = true;
            } else if (key == "parent") {
                if (field.is_null())
                    continue;
                auto parent = key_of(field);
                if (!parent)
                    return base::Err { std::move(parent).error() };
                node.parent = *parent;
            } else if (key == "text") {
                auto* text = field.as_string();
                if (!text)
                    return base::Err { m_doc.invalid_type(field, "a string") };
                node.text = std::move(*text);
                has_text = true;
            } else if (key == "side") {
                auto side = word_of<Side>(field, SIDE_WORDS, "Side");
                if (!side)
                    return base::Err { std::move(side).error() };
                node.side = *side;
            } else if (key == "color") {
                if (field.is_null())
                    continue;
                auto color = unsigned_of(field, std::numeric_limits<std::uint64_t>::max(), "u64");
                if (!color)
                    return base::Err { std::move(color).error() };
                node.color = *color;
            } else if (key == "bold") {
                auto bold = field.as_bool();
                if (!bold)
                    return base::Err { m_doc.invalid_type(field, "a boolean") };
                node.bold = *bold;
            } else if (key == "x" || key == "y") {
                auto number = field.as_double();
                if (!number)
                    return base::Err { m_doc.invalid_type(field, "f32") };
                (key == "x" ? node.x : node.y) = base::to_float(*number);
            } else if (key == "note") {
                if (field.is_null())
                    continue;
                auto* note = field.as_string();
                if (!note)
                    return base::Err { m_doc.invalid_type(field, "a string") };
                node.note = std::move(*note);
            } else if (key == "connections") {
                auto* items = field.as_array();
                if (!items)
                    return base::Err { m_doc.invalid_type(field, "a sequence") };
                node.connections.reserve(items->size());
                for (auto& item : *items) {
                    auto connection = this->connection(item);
                    if (!connection)
                        return base::Err { std::move(connection).error() };
                    node.connections.push_back(*connection);
                }
            }
        }
        if (!has_id)
            return base::Err { m_doc.missing_field(value, "id") };
        if (!has_text)
            return base::Err { m_doc.missing_field(value, "text") };
        return node;
    }

    Decoded<FileConnection> connection(json::Value const& value)
    {
        auto const* members = value.as_object();
        if (!members)
            return base::Err { m_doc.invalid_type(value, "struct FileConnection") };
        FileConnection connection;
        bool has_to = false;
        json::FieldsSeen seen(CONNECTION_FIELDS);
        for (auto const& member : *members) {
            if (auto repeated = seen.check(m_doc, member))
                return base::Err { std::move(*repeated) };
            if (member.key == "to") {
                auto to = key_of(member.value);
                if (!to)
                    return base::Err { std::move(to).error() };
                connection.to = *to;
                has_to = true;
            } else if (member.key == "heads") {
                if (member.value.is_null())
                    return base::Err { m_doc.invalid_type(member.value, "enum Heads") };
                auto heads = word_of<Heads>(member.value, HEADS_WORDS, "Heads");
                if (!heads)
                    return base::Err { std::move(heads).error() };
                connection.heads = **heads;
            }
        }
        if (!has_to)
            return base::Err { m_doc.missing_field(value, "to") };
        return connection;
    }

    Decoded<NodeKey> key_of(json::Value const& value)
    {
        static auto const expected = fmt::format("a node id of up to {} of “{}”", key::TEXT_LENGTH, key::ALPHABET);
        auto const* text = value.as_string();
        if (!text)
            return base::Err { m_doc.invalid_type(value, expected) };
        auto key = NodeKey::parse(*text);
        if (!key)
            return base::Err { m_doc.invalid_value(value, expected) };
        return *key;
    }

    Decoded<std::uint64_t> unsigned_of(json::Value const& value, std::uint64_t max, std::string_view expected)
    {
        auto kind = value.kind();
        if (kind != json::Kind::Integer && kind != json::Kind::Unsigned)
            return base::Err { m_doc.invalid_type(value, expected) };
        auto number = value.as_u64();
        if (!number || *number > max)
            return base::Err { m_doc.invalid_value(value, expected) };
        return *number;
    }

    // A word of the enumeration, or nothing for null.
    template<typename E, std::size_t N>
    Decoded<std::optional<E>> word_of(json::Value const& value, std::array<std::string_view, N> const& words, std::string_view name)
    {
        if (value.is_null())
            return std::optional<E> {};
        auto const* text = value.as_string();
        if (!text)
            return base::Err { m_doc.invalid_type(value, fmt::format("enum {}", name)) };
        for (std::size_t i = 0; i < N; ++i) {
            if (words[i] == *text)
                return std::optional<E>(static_cast<E>(i));
        }
        return base::Err { m_doc.unknown_variant(value, words) };
    }

    json::Document const& m_doc;
};

// Makes the connections once every node is in, merging a pair given both ways.
void connect(Map& map, std::vector<FileNode> const& nodes)
{
    std::unordered_map<std::uint64_t, std::size_t> made;
    auto pair_key = [](NodeId from, NodeId to) { return (std::uint64_t(from) << 32) | to; };
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        auto from = NodeId(i);
        for (auto const& entry : nodes[i].connections) {
            auto to = map.holder_of(entry.to);
            if (!to || *to == from || made.contains(pair_key(from, *to)))
                continue;
            if (auto back = made.find(pair_key(*to, from)); back != made.end()) {
                auto& existing = map.connections[back->second];
                if (existing.heads == Heads::One)
                    existing.heads = Heads::Both;
                continue;
            }
            made.emplace(pair_key(from, *to), map.connections.size());
            map.connections.push_back(Connection { from, *to, entry.heads });
        }
    }
}

}

MapFileError MapFileError::access(base::SharedIoError error)
{
    MapFileError result(Kind::Access);
    result.m_io_error = std::move(error);
    return result;
}

MapFileError MapFileError::invalid(json::Error const& error)
{
    auto result = invalid(error.message());
    result.m_position = error.position;
    return result;
}

MapFileError MapFileError::invalid(std::string reason)
{
    MapFileError result(Kind::Invalid);
    result.m_reason = std::make_shared<std::string const>(std::move(reason));
    return result;
}

MapFileError MapFileError::newer(std::uint32_t version)
{
    MapFileError result(Kind::Newer);
    result.m_version = version;
    return result;
}

MapFileError MapFileError::about(std::filesystem::path const& file) const
{
    MapFileError result = *this;
    if (!result.m_file && !file.empty())
        result.m_file = std::make_shared<std::filesystem::path const>(file);
    return result;
}

namespace {

constexpr std::string_view NOT_A_DOCUMENT
    = "is neither a mind map nor a note: Tovra opens mind maps (.tovra) and notes (.md), and imports outlines (.opml, .mm, .xmind)";

}

MapFileError MapFileError::read_from(std::filesystem::path const& file) const
{
    MapFileError result = about(file);
    if (m_kind != Kind::Invalid)
        return result;
    // A file whose name says no kind that opens is read as a map; when it is none, it
    // is most likely some other file, not a damaged map.
    if (file.extension() != ".tovra")
        result.m_said = std::make_shared<std::string const>(NOT_A_DOCUMENT);
    else if (m_position)
        result.m_said = std::make_shared<std::string const>(
            fmt::format("is damaged at line {}, column {}, so it cannot be read as a mind map", m_position->line, std::max<std::size_t>(m_position->column, 1)));
    else
        result.m_said = std::make_shared<std::string const>(fmt::format("is damaged, so it cannot be read as a mind map: {}", m_reason ? *m_reason : std::string()));
    return result;
}

std::filesystem::path const& MapFileError::file() const
{
    static std::filesystem::path const none;
    return m_file ? *m_file : none;
}

std::string MapFileError::report() const
{
    return about_file(file(), message());
}

std::string about_file(std::filesystem::path const& path, std::string_view error)
{
    if (path.empty())
        return std::string(error);
    auto const name = path.has_filename() ? path.filename() : path;
    auto const folder = path.parent_path();
    if (folder.empty() || folder == path)
        return fmt::format("{}\n{}", unicode::shown_name(name.native()), error);
    return fmt::format("{} (in {})\n{}", unicode::shown_name(name.native()), unicode::shown_name(folder.native()), error);
}

std::string MapFileError::message() const
{
    switch (m_kind) {
    case Kind::Access:
        // Put in words of its file where it failed (storage::file_fault), or our own.
        if (m_io_error && m_io_error->code == 0)
            return m_io_error->text;
        return fmt::format("could not access file: {}", m_io_error ? m_io_error->text : std::string());
    case Kind::Invalid:
        if (m_said)
            return *m_said;
        return fmt::format("file is not a valid mind map: {}", m_reason ? *m_reason : std::string());
    case Kind::Newer:
        return fmt::format("file was made by a newer version of Tovra (format {})", m_version);
    }
    return {};
}

base::Result<Map, MapFileError> read_map(std::string_view text)
{
    auto parsed = json::parse(text);
    if (!parsed)
        return base::Err { MapFileError::invalid(parsed.error()) };
    auto decoded = Decoder(*parsed).file(parsed->root);
    if (!decoded)
        return base::Err { MapFileError::invalid(decoded.error()) };
    auto& file = *decoded;
    if (file.version > FORMAT_VERSION)
        return base::Err { MapFileError::newer(file.version) };
    if (file.nodes.empty())
        return base::Err { MapFileError::invalid(std::string("it has no nodes")) };
    auto& first = file.nodes.front();
    if (first.parent)
        return base::Err { MapFileError::invalid(std::string("its first node, the main topic, has a parent")) };

    Map map = Map::from_main_topic(std::move(first.text));
    map.reserve(file.nodes.size());
    NodeId main = map.main_topic();
    map.set_key(main, first.id);
    map.node(main).bold = first.bold;
    map.node(main).note = std::move(first.note);

    // Sides of each root's children so far, to give a child without "side" the
    // side with fewer, without recounting the siblings for every child.
    std::unordered_map<NodeId, std::array<std::size_t, 2>> root_sides;
    for (std::size_t i = 1; i < file.nodes.size(); ++i) {
        auto& entry = file.nodes[i];
        std::optional<NodeId> parent;
        Side side = Side::Right;
        bool first_level = false;
        std::size_t position = 0;
        if (entry.parent) {
            parent = map.holder_of(*entry.parent);
            if (!parent)
                return base::Err { MapFileError::invalid(std::string("a node's parent isn't listed before it")) };
            first_level = !map.node(*parent).parent;
            side = map.node(*parent).side;
            position = map.node(*parent).children.size();
            if (first_level) {
                auto& counts = root_sides[*parent];
                side = entry.side ? *entry.side : (counts[0] >= counts[1] ? Side::Right : Side::Left);
                ++counts[side == Side::Left ? 0 : 1];
            }
        }
        auto added = map.add_node_with_key(std::move(entry.text), side, entry.id);
        if (!added)
            return base::Err { MapFileError::invalid(std::string("two nodes have the same id")) };
        NodeId id = *added;
        auto& node = map.node(id);
        if (parent) {
            // Hung directly rather than through Map::attach, whose colour choice
            // scans the siblings: the file's colour (or the position) wins anyway,
            // and reading stays linear on wide maps.
            node.parent = *parent;
            if (first_level) {
                std::uint64_t color = entry.color ? *entry.color : position;
                if (color < NO_COLOR_FROM)
                    node.color = std::uint16_t(color);
            }
            map.node(*parent).children.push_back(id);
        } else {
            map.roots.push_back(RootTopic { entry.x, entry.y, id });
        }
        node.bold = entry.bold;
        node.note = std::move(entry.note);
    }
    connect(map, file.nodes);
    map.shape = file.shape.value_or(NodeShape::Underline);
    map.lines = file.lines.value_or(LineStyle::Curved);
    return map;
}

}
