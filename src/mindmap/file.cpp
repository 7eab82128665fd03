/*
 * Reads the JSON text of a map file into a Map, and words the errors of doing so. The JSON reader
 * drives the decoder, which fills plain records and keeps the first fault in them; read_map then
 * checks the version and the main topic, adds the nodes in the order of the file, and makes the
 * connections last. The first check that fails ends the reading with an error and no map. An error
 * can afterwards be given the file it is about, which changes how its message and report read.
 */
#include "mindmap/file.hpp"

#include "base/to_float.hpp"
#include "unicode/shown_name.hpp"
#include "unicode/utf8.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <array>
#include <limits>
#include <unordered_map>
#include <vector>

namespace mindmap::file {

namespace {

// The records of the file as written, before any check of their content.
struct FileConnection {
    // Kept as a key, not a node, because the target may stand later in the file.
    NodeKey to;
    Heads heads { Heads::One };
};

// The optional fields stay empty both when the key is absent and when it holds null.
struct FileNode {
    NodeKey id;
    std::optional<NodeKey> parent;
    std::string text;
    std::optional<Side> side;
    // Wider than a node's own colour, so that a large number is accepted here and turned into no
    // colour by read_map.
    std::optional<std::uint64_t> color;
    bool bold { false };
    float x { 0 };
    float y { 0 };
    std::optional<std::string> note;
    std::vector<FileConnection> connections;
};

// An empty shape or line style gets its default at the end of read_map.
struct File {
    std::uint32_t version { 0 };
    std::optional<NodeShape> shape;
    std::optional<LineStyle> lines;
    std::vector<FileNode> nodes;
};

constexpr std::array<std::string_view, 4> FILE_FIELDS { "version", "shape", "lines", "nodes" };
constexpr std::array<std::string_view, 10> NODE_FIELDS { "id", "parent", "text", "side", "color", "bold", "x", "y", "note", "connections" };
constexpr std::array<std::string_view, 2> CONNECTION_FIELDS { "to", "heads" };

// What a value of the file fills, by where it stands.
enum class Slot : std::uint8_t {
    File,
    Version,
    Shape,
    Lines,
    Nodes,
    Node,
    Id,
    Parent,
    Text,
    Side,
    Color,
    Bold,
    X,
    Y,
    Note,
    Connections,
    Connection,
    To,
    Heads,
    // A key the format does not name: its value is skipped, whatever it holds.
    Skipped,
};

// Slot i belongs to name i of the matching field list. The sizes are tied together but the order
// is not, so a change of order in one list must be made in the other, or values land in the wrong
// field.
constexpr std::array<Slot, FILE_FIELDS.size()> FILE_SLOTS { Slot::Version, Slot::Shape, Slot::Lines, Slot::Nodes };
constexpr std::array<Slot, NODE_FIELDS.size()> NODE_SLOTS { Slot::Id, Slot::Parent, Slot::Text, Slot::Side, Slot::Color, Slot::Bold, Slot::X,
    Slot::Y, Slot::Note, Slot::Connections };
constexpr std::array<Slot, CONNECTION_FIELDS.size()> CONNECTION_SLOTS { Slot::To, Slot::Heads };

// Reads the records straight from the JSON reader's events, with the JSON reader's
// messages for every key that is missing or holds the wrong thing. The text is read to
// its end after a fault in the records, so that a fault of the JSON itself, which
// makes the text no JSON at all, is the one reported wherever it stands.
class Decoder final : public json::Handler {
public:
    explicit Decoder(std::string_view text)
        : m_doc { text, {} }
    {
    }

    template<typename T>
    using Decoded = base::Result<T, json::Error>;

    // The faults of the records are kept, not given, for the reading to go on.
    std::optional<json::Error> scalar(json::Value&& value) override
    {
        // The value goes to the slot that is expected at this point; a value without a fault gives
        // nothing, which fail ignores.
        if (!m_fault && m_skipping == 0)
            fail(value_of(expected(), std::move(value)));
        return std::nullopt;
    }

    std::optional<json::Error> key(std::string&& key, std::size_t key_end) override
    {
        if (!m_fault && m_skipping == 0)
            named_key(json::Member { std::move(key), key_end, {} });
        return std::nullopt;
    }

    std::optional<json::Error> open(json::Kind kind, std::size_t offset) override
    {
        // After a fault neither the frames nor the skipping depth are kept up, here or in close,
        // so the two stay in step by both doing nothing.
        if (m_fault)
            return std::nullopt;
        // Counts the depth inside a skipped value. For an unknown key holding [{}], the array sets
        // it to 1 in opened, the object makes it 2, and the two closes bring it back to 0, where
        // reading resumes.
        if (m_skipping > 0)
            ++m_skipping;
        else
            opened(kind, offset);
        return std::nullopt;
    }

    std::optional<json::Error> close(std::size_t end) override
    {
        if (m_fault)
            return std::nullopt;
        if (m_skipping > 0)
            --m_skipping;
        else
            closed(end);
        return std::nullopt;
    }

    // After the reading: the records, or the first fault in them.
    Decoded<File> take()
    {
        // To be called once, when the reader is done, since it moves the fault or the records out.
        if (m_fault)
            return base::Err { std::move(*m_fault) };
        return std::move(m_file);
    }

private:
    // One open object or array that is being read; the offset is where it began, for the error
    // about a missing field.
    struct Frame {
        Slot slot;
        std::size_t offset;
        json::FieldsSeen seen;
        // What the next value fills: an array's element, the field of an object's last key.
        Slot next;
    };

    void named_key(json::Member const& member)
    {
        // A key stands inside an object, and an object that is not skipped has pushed its frame,
        // so there is a last frame here.
        auto& frame = m_frames.back();
        if (auto repeated = frame.seen.check(m_doc, member))
            return fail(std::move(*repeated));
        // Stays in force for the value that follows the key. An unknown key gives Skipped.
        frame.next = slot_of(frame.slot, member.key);
    }

    // Checks that the container fits the slot it stands in, then pushes its frame. A fault returns
    // without a frame, which does no harm because close ignores everything after a fault.
    void opened(json::Kind kind, std::size_t offset)
    {
        Slot const slot = expected();
        bool const object = kind == json::Kind::Object;
        // The end of the container is not known yet, so its start serves as both ends in the
        // error.
        json::Value const as_value = json::Value::container(kind, offset, offset);
        switch (slot) {
        case Slot::Skipped:
            ++m_skipping;
            return;
        case Slot::File:
            if (!object)
                return fail(m_doc.invalid_type(as_value, "struct File"));
            break;
        case Slot::Node:
            if (!object)
                return fail(m_doc.invalid_type(as_value, "struct FileNode"));
            // The record is added when its object opens, so that the fields that follow can be
            // written to the last node. Its connections find it the same way.
            m_file.nodes.emplace_back();
            break;
        case Slot::Connection:
            if (!object)
                return fail(m_doc.invalid_type(as_value, "struct FileConnection"));
            m_file.nodes.back().connections.emplace_back();
            break;
        case Slot::Nodes:
        case Slot::Connections:
            if (object)
                return fail(m_doc.invalid_type(as_value, "a sequence"));
            break;
        default:
            // A field of one value refuses an array or object as it refuses a wrong scalar.
            return fail(value_of(slot, as_value));
        }
        m_frames.push_back(Frame { slot, offset, fields_of(slot), element_of(slot) });
    }

    void closed(std::size_t end)
    {
        // Copied before the pop, as the error for a missing field still needs its offset.
        Frame const frame = m_frames.back();
        m_frames.pop_back();
        auto const missing = [&](std::string_view key) { fail(m_doc.missing_field(json::Value::container(json::Kind::Object, frame.offset, end), key)); };
        switch (frame.slot) {
        case Slot::File:
            // The order of the tests decides which key is named when both are missing: version
            // before nodes.
            if (!m_has_version)
                missing("version");
            else if (!m_has_nodes)
                missing("nodes");
            break;
        case Slot::Nodes:
            // Set when the array ends; a null or a scalar under this key is refused in value_of.
            m_has_nodes = true;
            break;
        case Slot::Node:
            if (!m_has_id)
                missing("id");
            else if (!m_has_text)
                missing("text");
            // Cleared for the next node, which would otherwise pass for complete on the fields of
            // this one.
            m_has_id = m_has_text = false;
            break;
        case Slot::Connection:
            if (!m_has_to)
                missing("to");
            m_has_to = false;
            break;
        default:
            break;
        }
    }

    // An array has no keys, so its list of fields is empty.
    static json::FieldsSeen fields_of(Slot slot)
    {
        switch (slot) {
        case Slot::File:
            return json::FieldsSeen(FILE_FIELDS);
        case Slot::Node:
            return json::FieldsSeen(NODE_FIELDS);
        case Slot::Connection:
            return json::FieldsSeen(CONNECTION_FIELDS);
        default:
            return json::FieldsSeen({});
        }
    }

    // For an object this gives Skipped, which stands until its first key sets the real slot.
    static Slot element_of(Slot slot)
    {
        switch (slot) {
        case Slot::Nodes:
            return Slot::Node;
        case Slot::Connections:
            return Slot::Connection;
        default:
            return Slot::Skipped;
        }
    }

    // The match is exact, so "Color" is not "color" and its value is skipped.
    template<std::size_t N>
    static Slot named(std::array<std::string_view, N> const& names, std::array<Slot, N> const& slots, std::string_view key)
    {
        for (std::size_t i = 0; i < N; ++i) {
            if (names[i] == key)
                return slots[i];
        }
        return Slot::Skipped;
    }

    static Slot slot_of(Slot object, std::string_view key)
    {
        switch (object) {
        case Slot::File:
            return named(FILE_FIELDS, FILE_SLOTS, key);
        case Slot::Node:
            return named(NODE_FIELDS, NODE_SLOTS, key);
        case Slot::Connection:
            return named(CONNECTION_FIELDS, CONNECTION_SLOTS, key);
        default:
            return Slot::Skipped;
        }
    }

    // With no frame open the value is the whole text, which has to be the file's object.
    Slot expected() const { return m_frames.empty() ? Slot::File : m_frames.back().next; }

    // Keeps the first fault and drops later ones, so the error is the earliest in the text.
    void fail(json::Error error)
    {
        if (!m_fault)
            m_fault = std::move(error);
    }

    // Lets the result of a field's reading be passed straight in, whether it holds a fault or not.
    void fail(std::optional<json::Error> error)
    {
        if (error)
            fail(std::move(*error));
    }

    // Takes one value into the field it fills, or gives the field's fault.
    std::optional<json::Error> value_of(Slot slot, json::Value value)
    {
        switch (slot) {
        case Slot::File:
            return m_doc.invalid_type(value, "struct File");
        case Slot::Version: {
            // Any number that fits 32 bits is taken here; read_map decides whether it is too new,
            // so that a newer file gets its own error.
            auto version = unsigned_of(value, std::numeric_limits<std::uint32_t>::max(), "u32");
            if (!version)
                return std::move(version).error();
            m_file.version = std::uint32_t(*version);
            m_has_version = true;
            return std::nullopt;
        }
        case Slot::Shape: {
            auto shape = word_of<NodeShape>(value, map_style::NODE_SHAPE_WORDS, "NodeShape");
            if (!shape)
                return std::move(shape).error();
            m_file.shape = *shape;
            return std::nullopt;
        }
        case Slot::Lines: {
            auto lines = word_of<LineStyle>(value, map_style::LINE_STYLE_WORDS, "LineStyle");
            if (!lines)
                return std::move(lines).error();
            m_file.lines = *lines;
            return std::nullopt;
        }
        case Slot::Nodes:
        case Slot::Connections:
            return m_doc.invalid_type(value, "a sequence");
        case Slot::Node:
            return m_doc.invalid_type(value, "struct FileNode");
        case Slot::Connection:
            return m_doc.invalid_type(value, "struct FileConnection");
        case Slot::Skipped:
            return std::nullopt;
        case Slot::To: {
            auto to = key_of(value);
            if (!to)
                return std::move(to).error();
            // Both lists have a last element, because this slot comes only from the frame of a
            // connection, which was added as it opened.
            m_file.nodes.back().connections.back().to = *to;
            m_has_to = true;
            return std::nullopt;
        }
        case Slot::Heads: {
            // Null is refused here, unlike for shape, lines and side. It is also the one value for
            // which word_of gives an empty word, so the double dereference below relies on this
            // test.
            if (value.is_null())
                return m_doc.invalid_type(value, "enum Heads");
            auto heads = word_of<Heads>(value, map_style::HEADS_WORDS, "Heads");
            if (!heads)
                return std::move(heads).error();
            m_file.nodes.back().connections.back().heads = **heads;
            return std::nullopt;
        }
        default:
            // What is left are the fields of a node, whose record was added when its object
            // opened.
            return node_value(slot, value, m_file.nodes.back());
        }
    }

    std::optional<json::Error> node_value(Slot slot, json::Value& value, FileNode& node)
    {
        switch (slot) {
        case Slot::Id: {
            auto id = key_of(value);
            if (!id)
                return std::move(id).error();
            node.id = *id;
            m_has_id = true;
            return std::nullopt;
        }
        case Slot::Parent: {
            // Null reads like an absent parent: the node is a root.
            if (value.is_null())
                return std::nullopt;
            auto parent = key_of(value);
            if (!parent)
                return std::move(parent).error();
            node.parent = *parent;
            return std::nullopt;
        }
        case Slot::Text: {
            auto* text = value.as_string();
            if (!text)
                return m_doc.invalid_type(value, "a string");
            // Takes the string out of the value, which is not used again.
            node.text = std::move(*text);
            m_has_text = true;
            return std::nullopt;
        }
        case Slot::Side: {
            auto side = word_of<Side>(value, map_style::SIDE_WORDS, "Side");
            if (!side)
                return std::move(side).error();
            node.side = *side;
            return std::nullopt;
        }
        case Slot::Color: {
            if (value.is_null())
                return std::nullopt;
            // The full 64 bits are allowed, so a number too big for a colour is no fault of the
            // file.
            auto color = unsigned_of(value, std::numeric_limits<std::uint64_t>::max(), "u64");
            if (!color)
                return std::move(color).error();
            node.color = *color;
            return std::nullopt;
        }
        case Slot::Bold: {
            auto bold = value.as_bool();
            if (!bold)
                return m_doc.invalid_type(value, "a boolean");
            node.bold = *bold;
            return std::nullopt;
        }
        case Slot::X:
        case Slot::Y: {
            // Both coordinates are read alike and narrowed from double to float; the slot picks
            // the field only at the end.
            auto number = value.as_double();
            if (!number)
                return m_doc.invalid_type(value, "f32");
            (slot == Slot::X ? node.x : node.y) = base::to_float(*number);
            return std::nullopt;
        }
        case Slot::Note: {
            if (value.is_null())
                return std::nullopt;
            auto* note = value.as_string();
            if (!note)
                return m_doc.invalid_type(value, "a string");
            node.note = std::move(*note);
            return std::nullopt;
        }
        // The other slots are dealt with in value_of before it comes here.
        default:
            return std::nullopt;
        }
    }

    // Tells two faults apart: a value that is no string has the wrong type, while a string that
    // does not parse as a key has the wrong content.
    Decoded<NodeKey> key_of(json::Value const& value)
    {
        // Built on the first call and kept, since a file may hold many keys.
        static auto const expected = fmt::format("a node id of up to {} of “{}”", key::TEXT_LENGTH, key::ALPHABET);
        auto const* text = value.as_string();
        if (!text)
            return base::Err { m_doc.invalid_type(value, expected) };
        auto key = NodeKey::parse(*text);
        if (!key)
            return base::Err { m_doc.invalid_value(value, expected) };
        return *key;
    }

    // Gives a type fault for anything but a whole number, and a value fault for a whole number out
    // of range. With the limit of the version, 4294967295 passes and 4294967296 is a value fault.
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
        // The index of the word becomes the enumerator, so the list of words must stand in the
        // order of the enumeration: the word at index 2 gives the enumerator of value 2.
        for (std::size_t i = 0; i < N; ++i) {
            if (words[i] == *text)
                return std::optional<E>(static_cast<E>(i));
        }
        return base::Err { m_doc.unknown_variant(value, words) };
    }

    json::Document m_doc;
    File m_file;
    // The open objects and arrays from the outermost in, without the skipped ones.
    std::vector<Frame> m_frames;
    // Open arrays and objects inside a skipped value, or after a fault.
    std::size_t m_skipping { 0 };
    // Once set, the remaining events are ignored until take hands it over.
    std::optional<json::Error> m_fault;
    // Of the file, and of the node and connection being read: nodes and connections do
    // not nest, so one of each serves.
    bool m_has_version { false };
    bool m_has_nodes { false };
    bool m_has_id { false };
    bool m_has_text { false };
    bool m_has_to { false };
};

// Makes the connections once every node is in, merging a pair given both ways.
void connect(Map& map, std::vector<FileNode> const& nodes)
{
    // From a directed pair of nodes to the index of its connection in the map.
    std::unordered_map<std::uint64_t, std::size_t> made;
    // The source fills the upper 32 bits and the target the lower: from 3 to 5 gives 12884901893,
    // and from 5 to 3 another key.
    auto pair_key = [](NodeId from, NodeId to) { return (std::uint64_t(from) << 32) | to; };
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // Record i is taken to be node i, which holds because read_map adds one node for each
        // record in the same order.
        auto from = NodeId(i);
        for (auto const& entry : nodes[i].connections) {
            auto to = map.holder_of(entry.to);
            // Dropped without an error: a target no node holds, a node connected to itself, and a
            // repeat in the same direction, where the first entry's heads stand.
            if (!to || *to == from || made.contains(pair_key(from, *to)))
                continue;
            // If 3 lists 5 with one head and 5 later lists 3, the existing connection gets both
            // heads and no second one is made. Heads other than One are left as they are, and the
            // later entry's heads are not looked at.
            if (auto back = made.find(pair_key(*to, from)); back != made.end()) {
                auto& existing = map.connections[back->second];
                if (existing.heads == Heads::One)
                    existing.heads = Heads::Both;
                continue;
            }
            // Entered before the push, while the size is still the index the new connection will
            // get.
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

// Goes through the overload for plain reasons and adds the position, which lets read_from name the
// line and column.
MapFileError MapFileError::invalid(json::Error const& error)
{
    auto result = invalid(error.message());
    result.m_position = error.position;
    return result;
}

MapFileError MapFileError::invalid(std::string reason)
{
    MapFileError result(Kind::Invalid);
    // Held by a shared pointer, so copies of the error share one text.
    result.m_reason = std::make_shared<std::string const>(std::move(reason));
    return result;
}

MapFileError MapFileError::newer(std::uint32_t version)
{
    MapFileError result(Kind::Newer);
    result.m_version = version;
    return result;
}

// Works on a copy. A file already named is kept, and an empty path names nothing.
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

// What a file that is no map is, by its name's ending, before what opens.
std::string not_a_map(std::filesystem::path const& file)
{
    static constexpr std::array<std::string_view, 9> IMAGES { ".png", ".jpg", ".jpeg", ".gif", ".webp", ".bmp", ".svg", ".tif", ".tiff" };
    auto extension = file.extension().string();
    // Lowers the ending so that ".PNG" matches ".png". The character goes in as unsigned char
    // because std::tolower is undefined for other negative values than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (std::find(IMAGES.begin(), IMAGES.end(), extension) != IMAGES.end())
        return "is an image: Tovra opens mind maps (.tovra) and notes (.md)";
    return std::string(NOT_A_DOCUMENT);
}

}

// Only an invalid file gets a new wording; an access error or a newer format keeps its own message
// and merely gains the file's name.
MapFileError MapFileError::read_from(std::filesystem::path const& file) const
{
    MapFileError result = about(file);
    if (m_kind != Kind::Invalid)
        return result;
    // A file whose name says no kind that opens is read as a map; when it is none, it
    // is most likely some other file, not a damaged map.
    if (file.extension() != ".tovra")
        result.m_said = std::make_shared<std::string const>(not_a_map(file));
    else if (m_position)
        result.m_said = std::make_shared<std::string const>(
            fmt::format("is damaged at line {}, column {}, so it cannot be read as a mind map", m_position->line, std::max<std::size_t>(m_position->column, 1)));
    else
        result.m_said = std::make_shared<std::string const>(fmt::format("is damaged, so it cannot be read as a mind map: {}", m_reason ? *m_reason : std::string()));
    return result;
}

std::filesystem::path const& MapFileError::file() const
{
    // Static, because the method returns a reference that has to outlive the call.
    static std::filesystem::path const none;
    return m_file ? *m_file : none;
}

std::string MapFileError::report() const
{
    return about_file(file(), message());
}

// For /maps/plan.tovra the first line is "plan.tovra (in /maps)"; for a bare plan.tovra it is the
// name alone. An empty path gives just the error.
std::string about_file(std::filesystem::path const& path, std::string_view error)
{
    if (path.empty())
        return std::string(error);
    // A path that ends in a separator has no filename and is shown whole.
    auto const name = path.has_filename() ? path.filename() : path;
    auto const folder = path.parent_path();
    // The parent of a root directory is that directory itself, which would otherwise be shown
    // twice.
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
        // The wording made by read_from, when there is one, takes the place of the reader's
        // reason.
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
    Decoder decoder(text);
    // A fault of the JSON itself comes back from the reader and goes before any fault the decoder
    // has kept.
    if (auto error = json::read_events(text, decoder))
        return base::Err { MapFileError::invalid(*error) };
    auto decoded = decoder.take();
    if (!decoded)
        return base::Err { MapFileError::invalid(decoded.error()) };
    auto& file = *decoded;
    // Looked at only after the records have decoded, so a fault in them is reported ahead of the
    // version.
    if (file.version > FORMAT_VERSION)
        return base::Err { MapFileError::newer(file.version) };
    // Must come before front(), which needs at least one node.
    if (file.nodes.empty())
        return base::Err { MapFileError::invalid(std::string("it has no nodes")) };
    auto& first = file.nodes.front();
    // The first record becomes the main topic, which is a root. Its side, colour and position in
    // the file are not used.
    if (first.parent)
        return base::Err { MapFileError::invalid(std::string("its first node, the main topic, has a parent")) };

    Map map = Map::from_main_topic(std::move(first.text));
    map.reserve(file.nodes.size());
    NodeId main = map.main_topic();
    // Puts the file's key on the main topic, so that parents and connections naming it can be
    // found.
    map.set_key(main, first.id);
    map.node(main).bold = first.bold;
    map.node(main).note = std::move(first.note);

    // Sides of each root's children so far, to give a child without "side" the
    // side with fewer, without recounting the siblings for every child.
    std::unordered_map<NodeId, std::array<std::size_t, 2>> root_sides;
    // Starts after the main topic, which is already in the map.
    for (std::size_t i = 1; i < file.nodes.size(); ++i) {
        auto& entry = file.nodes[i];
        std::optional<NodeId> parent;
        Side side = Side::Right;
        bool first_level = false;
        std::size_t position = 0;
        if (entry.parent) {
            // Finds only nodes added so far, so a parent has to stand earlier in the file. That
            // also rules out loops, as a node cannot name itself or a later node.
            parent = map.holder_of(*entry.parent);
            if (!parent)
                return base::Err { MapFileError::invalid(std::string("a node's parent isn't listed before it")) };
            first_level = !map.node(*parent).parent;
            // Below the first level a node takes its parent's side, whatever the file says; a
            // first-level node gets its own just after this.
            side = map.node(*parent).side;
            position = map.node(*parent).children.size();
            if (first_level) {
                auto& counts = root_sides[*parent];
                // Index 0 counts the left and index 1 the right, and a tie goes right. Three
                // children without a side go right (0 and 0), left (0 and 1) and right (1 and 1).
                // Sides given in the file are counted too.
                side = entry.side ? *entry.side : (counts[0] >= counts[1] ? Side::Right : Side::Left);
                ++counts[side == Side::Left ? 0 : 1];
            }
        }
        // Fails when an earlier node, the main topic included, already holds the key.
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
                // Without a colour in the file, the number of earlier siblings serves: the third
                // child gets 2.
                std::uint64_t color = entry.color ? *entry.color : position;
                // Keeps the cast to 16 bits exact: 65535 is stored, while from 65536 on the node
                // keeps the colour it was added with.
                if (color < NO_COLOR_FROM)
                    node.color = std::uint16_t(color);
            }
            // The parent's list and the node's own parent are the two halves of one link and have
            // to be set together.
            map.node(*parent).children.push_back(id);
        } else {
            // A node without a parent becomes a further root; the file's x and y count only here.
            map.roots.push_back(RootTopic { entry.x, entry.y, id });
        }
        node.bold = entry.bold;
        node.note = std::move(entry.note);
    }
    // Runs after the loop because a connection may point to a node later in the file.
    connect(map, file.nodes);
    map.shape = file.shape.value_or(NodeShape::Underline);
    map.lines = file.lines.value_or(LineStyle::Curved);
    return map;
}

}
