/*
 * Turns a zipped workbook into a map, reading content.json if the archive has it and content.xml
 * otherwise. Both readers fill the same groups, one for the root topic and one per floating topic,
 * as lists of items with depths, and both pass over blank sheets by clearing the groups before the
 * next sheet. The JSON side is driven by events against a small table of expected shapes, while
 * the XML side keeps a code for each open element. The groups then go to `map_from_topics`, which
 * decides on the main topic and places the floating ones.
 */
#include "import/readers.hpp"

#include "base/to_float.hpp"
#include "import/xml.hpp"
#include "import/zip.hpp"

#include "json/json.hpp"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace import_ {

namespace {

constexpr auto FORMAT = ImportFormat::XMind;

base::Err<ImportError> invalid(std::string message)
{
    return base::Err { ImportError::invalid(FORMAT, std::move(message)) };
}

// Groups as both readers collect them: 0 the root topic's, then one per floating topic.
using Groups = std::vector<FloatingOutline>;

// Workbooks often open with a blank sheet (a root without a title and nothing
// hanging from it) before the real map, so such a sheet is passed over.
bool holds_anything(Groups const& groups)
{
    // A second group means a detached topic was found, which counts even when it has no title.
    if (groups.size() > 1)
        return true;
    // The first group gets its root item as soon as it is made, so `items.front()` exists whenever
    // there is a group.
    return !groups.empty() && (groups.front().items.size() > 1 || !groups.front().items.front().text.empty());
}

// Without groups every sheet was blank, which `map_from_topics` reports as no topics.
MapResult map_from_groups(Groups groups, std::string title)
{
    SheetOutline sheet;
    if (!groups.empty()) {
        sheet.attached = std::move(groups.front().items);
        // Starts at the second group, as the first has just given its items to `attached`. Both
        // are moved, so the groups are spent afterwards.
        sheet.floating.assign(std::make_move_iterator(groups.begin() + 1), std::make_move_iterator(groups.end()));
    }
    return map_from_topics(std::move(sheet), std::move(title));
}

// ---------------------------------------------------------------------------
// content.json, read event by event into the fields a map keeps: the root topic
// of the first sheet that is not blank, with its attached topics, and the root's
// detached topics with their positions. Everything else is checked for its shape
// and dropped.

enum class Type : std::uint8_t { Sheets, Sheet, Topic, Children, Topics, Position, Title, OptionalPosition, Number, Any };

// The shape of one JSON object. A field's place in `fields` is also its place in `types` and its
// bit number in `required` and in `Frame::given`, so the orders must stay in step.
struct Record {
    std::string_view name; // "struct JsonSheet" ...
    std::array<std::string_view, 3> fields;
    std::array<Type, 3> types;
    std::size_t field_count;
    std::uint8_t required; // bit i: field i must be given
};

// Whatever is not a sheet, topic or children gets the position record, so callers rule out the
// arrays, plain values and `Any` first.
Record const& record_of(Type type)
{
    static Record const SHEET { "struct JsonSheet", { "rootTopic" }, { Type::Topic }, 1, 0b1 };
    // No bit is required, so `{}` is a valid topic with an empty title. A position, in contrast,
    // needs both bits, 0b11.
    static Record const TOPIC { "struct JsonTopic", { "title", "children", "position" }, { Type::Title, Type::Children, Type::OptionalPosition }, 3, 0 };
    static Record const CHILDREN { "struct JsonChildren", { "attached", "detached" }, { Type::Topics, Type::Topics }, 2, 0 };
    static Record const POSITION { "struct Position", { "x", "y" }, { Type::Number, Type::Number }, 2, 0b11 };
    switch (type) {
    case Type::Sheet:
        return SHEET;
    case Type::Topic:
        return TOPIC;
    case Type::Children:
        return CHILDREN;
    default:
        return POSITION;
    }
}

// `OptionalPosition` is not listed because `open` turns it into `Position` before a frame is made.
bool is_record(Type type)
{
    return type == Type::Sheet || type == Type::Topic || type == Type::Children || type == Type::Position;
}

// Where a topic's fields go.
enum class Role : std::uint8_t {
    Dropped,
    SheetRoot, // the root topic of a sheet still in the running: its detached topics float
    FloatingRoot, // a detached topic of that root: its position is kept
    Attached,
};

// One open JSON array or object. Role, group and depth are handed down from parent to child in
// `place`, so a value can be stored by looking at the innermost frame alone.
struct Frame {
    Type type { Type::Any };
    bool object { false }; // an object, or a record in its sequence form
    std::size_t offset { 0 };
    std::size_t next_index { 0 }; // sequence form: the field the next value fills
    std::optional<std::size_t> field; // object form: the field of the last key, none for unknown keys
    std::uint8_t given { 0 }; // bit i: field i given
    // Where kept values go.
    Role role { Role::Dropped };
    std::size_t group { 0 };
    std::size_t item { 0 };
    std::uint64_t depth { 0 };
    std::size_t attached_list { 0 }; // Topics: 1 for "attached", 0 for "detached"
    // Indexed by the field of the position record: 0 for x, 1 for y.
    std::array<float, 2> numbers {};
};

// Checks and collects in one pass. For each value `expected` says what type belongs there,
// `begin_value` marks the field as given, and the value is then stored, refused or opened as a new
// frame. `close` does the checks that need the whole container.
class ContentJson final : public json::Handler {
public:
    explicit ContentJson(std::string_view text)
        : m_text(text)
    {
    }

    std::optional<json::Error> scalar(json::Value&& value) override
    {
        // Must come before `begin_value`, which advances `next_index`. For the position `[3, 4]`
        // the first value gets index 0 here and only then does the counter move to 1; asked
        // afterwards, 3 would be filed as y.
        auto slot = expected();
        // Refusing here also covers a document that is a single plain value, where there is no
        // frame yet for `m_frames.back()` below.
        if (slot.type == Type::Sheets || slot.type == Type::Topics)
            return invalid_type(value.describe(), value.offset(), "a sequence");
        if (auto fault = begin_value(value.offset()))
            return fault;
        auto& parent = m_frames.back(); // below the sheets array now
        switch (slot.type) {
        case Type::Title:
            // A null title leaves the text empty but has been marked as given, so a second title
            // is still a duplicate.
            if (value.is_null())
                return std::nullopt;
            if (!value.as_string())
                return invalid_type(value.describe(), value.offset(), "a string");
            // A dropped topic keeps group 0 and item 0, so storing its title without this check
            // would reach for the root topic's text.
            if (parent.role != Role::Dropped)
                m_groups[parent.group].items[parent.item].text = xml::clean_text(*value.as_string());
            return std::nullopt;
        case Type::OptionalPosition:
            if (value.is_null())
                return std::nullopt;
            return invalid_type(value.describe(), value.offset(), "struct Position");
        case Type::Number:
            if (auto number = value.as_double()) {
                // Kept in the frame until the position closes, when both coordinates are known to
                // be there.
                parent.numbers[slot.index] = base::to_float(*number);
                return std::nullopt;
            }
            return invalid_type(value.describe(), value.offset(), "f32");
        case Type::Any:
            return std::nullopt;
        default:
            return invalid_type(value.describe(), value.offset(), record_of(slot.type).name);
        }
    }

    std::optional<json::Error> key(std::string&& key, std::size_t key_end) override
    {
        auto& frame = m_frames.back();
        // Inside a value that is not kept, keys are neither matched nor checked for duplicates.
        if (frame.type == Type::Any)
            return std::nullopt;
        auto const& record = record_of(frame.type);
        // Without the reset, the value of an unknown key would be taken for the field of the key
        // before it.
        frame.field.reset();
        for (std::size_t i = 0; i < record.field_count; ++i) {
            if (record.fields[i] != key)
                continue;
            // The bit is set when the field's value begins, not here, so it can only come from an
            // earlier key of the same object.
            if (frame.given & (1u << i))
                return error_at(key_end, fmt::format("duplicate field `{}`", key));
            frame.field = i;
        }
        return std::nullopt;
    }

    std::optional<json::Error> open(json::Kind kind, std::size_t offset) override
    {
        auto slot = expected();
        std::string_view described = kind == json::Kind::Object ? "map" : "sequence";
        if (auto fault = begin_value(offset))
            return fault;
        bool object = kind == json::Kind::Object;
        // A position may be null or a container; null ends in `scalar`, so from here on it is an
        // ordinary record.
        Type type = slot.type == Type::OptionalPosition ? Type::Position : slot.type;
        if (type == Type::Title)
            return invalid_type(std::string(described), offset, "a string");
        if (type == Type::Number)
            return invalid_type(std::string(described), offset, "f32");
        if ((type == Type::Sheets || type == Type::Topics) && object)
            return invalid_type(std::string(described), offset, "a sequence");
        Frame frame;
        frame.type = type;
        frame.object = object;
        frame.offset = offset;
        // Only the outermost array has no parent to take a role from.
        if (!m_frames.empty())
            place(frame, slot);
        // Pushed last, because `place` takes the back of the stack as the parent.
        m_frames.push_back(frame);
        return std::nullopt;
    }

    std::optional<json::Error> close(std::size_t end) override
    {
        auto frame = m_frames.back();
        m_frames.pop_back();
        if (is_record(frame.type)) {
            auto const& record = record_of(frame.type);
            for (std::size_t i = 0; i < record.field_count; ++i) {
                // Looks for a field that is required and was not given. The position `[5]` has
                // given 0b01 against 0b11, so field 1 fails with "invalid length 1, expected
                // struct Position with 2 elements"; the object form names the missing field
                // instead.
                if (!(record.required & (1u << i)) || (frame.given & (1u << i)))
                    continue;
                if (frame.object)
                    return error_at(end, fmt::format("missing field `{}`", record.fields[i]));
                return error_at(end, fmt::format("invalid length {}, expected {} with {} element{}", frame.next_index, record.name,
                                         record.field_count, record.field_count == 1 ? "" : "s"));
            }
            // Comes after the check for required fields, so both numbers were read. The group
            // number was copied down from the floating topic.
            if (frame.type == Type::Position && frame.role == Role::FloatingRoot)
                m_groups[frame.group].position = FloatingOutline::Position { frame.numbers[0], frame.numbers[1] };
            // Whether a sheet is blank is known only at its end, since title and children may come
            // in either order. Clearing the groups makes the next sheet's root group 0 again.
            if (frame.type == Type::Sheet && frame.role == Role::SheetRoot) {
                if (holds_anything(m_groups))
                    m_taken = true;
                else
                    m_groups.clear();
            }
        }
        return std::nullopt;
    }

    // Tells an empty array, which is an error of the file, from sheets that were all blank, which
    // leave no groups either.
    bool has_sheets() const { return m_sheet_count > 0; }
    Groups take() { return std::move(m_groups); }

private:
    struct Slot {
        Type type;
        std::size_t index { 0 }; // the field of a record
    };

    json::Error error_at(std::size_t offset, std::string what) const { return json::Error { std::move(what), json::position_at(m_text, offset) }; }

    json::Error invalid_type(std::string const& described, std::size_t offset, std::string_view expected) const
    {
        return error_at(offset, fmt::format("invalid type: {}, expected {}", described, expected));
    }

    // What the next value must be.
    Slot expected() const
    {
        if (m_frames.empty())
            return { Type::Sheets };
        auto const& frame = m_frames.back();
        switch (frame.type) {
        case Type::Sheets:
            return { Type::Sheet };
        case Type::Topics:
            return { Type::Topic };
        case Type::Any:
            return { Type::Any };
        default:
            break;
        }
        auto const& record = record_of(frame.type);
        // An unknown key has no field and gets `field_count`, one past the last index, which means
        // `Any` below. A surplus value in sequence form also becomes `Any` here, but `begin_value`
        // then refuses it.
        std::size_t index = frame.object ? frame.field.value_or(record.field_count) : frame.next_index;
        if (index >= record.field_count)
            return { Type::Any };
        return { record.types[index], index };
    }

    // Marks the field a value fills; a sequence-form record refuses one too many.
    std::optional<json::Error> begin_value(std::size_t offset)
    {
        if (m_frames.empty())
            return std::nullopt;
        auto& frame = m_frames.back();
        if (!is_record(frame.type))
            return std::nullopt;
        auto const& record = record_of(frame.type);
        if (frame.object) {
            if (frame.field)
                frame.given |= std::uint8_t(1u << *frame.field);
            return std::nullopt;
        }
        // Children have two fields, so a third value finds `next_index` at 2 and is reported as
        // "invalid length 3".
        if (frame.next_index >= record.field_count)
            return error_at(offset, fmt::format("invalid length {}, expected {} with {} element{}", frame.next_index + 1, record.name,
                                        record.field_count, record.field_count == 1 ? "" : "s"));
        frame.given |= std::uint8_t(1u << frame.next_index);
        ++frame.next_index;
        return std::nullopt;
    }

    // Where the fields of a new container go, from its parent.
    void place(Frame& frame, Slot slot)
    {
        auto& parent = m_frames.back();
        switch (frame.type) {
        case Type::Sheet:
            ++m_sheet_count;
            // Once a sheet was taken, everything in later ones inherits `Dropped`: their shape is
            // still checked, but nothing is stored.
            frame.role = m_taken ? Role::Dropped : Role::SheetRoot;
            break;
        case Type::Topic:
            if (parent.type == Type::Sheet && parent.role == Role::SheetRoot) {
                frame.role = Role::SheetRoot;
                frame.group = new_group();
            } else if (parent.type == Type::Topics && parent.role != Role::Dropped && parent.attached_list == 0) {
                frame.role = Role::FloatingRoot;
                frame.group = new_group();
            } else if (parent.type == Type::Topics && parent.role != Role::Dropped) {
                // Depth grows only here. The root has 0 and passes it through children and topics,
                // so its attached topics get 1 and theirs get 2.
                frame.role = Role::Attached;
                frame.group = parent.group;
                frame.depth = parent.depth + 1;
            }
            if (frame.role != Role::Dropped) {
                auto& items = m_groups[frame.group].items;
                // The item is added when the topic opens, so a parent stands before its
                // descendants even if its title follows its children in the file. Its index is
                // kept rather than a pointer, as the list grows.
                items.push_back(OutlineItem { {}, frame.depth, false, ALTERNATE_SIDE });
                frame.item = items.size() - 1;
            }
            break;
        case Type::Children:
            frame.role = parent.role;
            frame.group = parent.group;
            frame.depth = parent.depth;
            break;
        case Type::Topics:
            // Relies on "attached" being the first field of the children record.
            frame.attached_list = slot.index == 0 ? 1 : 0;
            frame.group = parent.group;
            frame.depth = parent.depth;
            // Only the sheet root's detached topics float; deeper ones are dropped.
            if (parent.role == Role::Dropped || (frame.attached_list == 0 && parent.role != Role::SheetRoot))
                frame.role = Role::Dropped;
            else
                frame.role = parent.role;
            break;
        case Type::Position:
            // The position of any other topic is checked like the rest, then forgotten.
            frame.role = parent.role == Role::FloatingRoot ? Role::FloatingRoot : Role::Dropped;
            frame.group = parent.group;
            break;
        default:
            break;
        }
    }

    std::size_t new_group()
    {
        m_groups.push_back({});
        return m_groups.size() - 1;
    }

    std::string_view m_text;
    std::vector<Frame> m_frames;
    // Topics of the sheet being read, or of the one that was taken.
    Groups m_groups;
    std::size_t m_sheet_count { 0 };
    bool m_taken { false }; // a sheet that holds anything was read; later ones are dropped
};

MapResult read_content_json(std::string_view text, std::string title)
{
    ContentJson reader(text);
    if (auto error = json::read_events(text, reader))
        return invalid(error->message());
    if (!reader.has_sheets())
        return invalid("it has no sheets");
    return map_from_groups(reader.take(), std::move(title));
}

// ---------------------------------------------------------------------------
// content.xml: the first sheet whose root topic is not blank; a detached topic at
// any depth floats, placed by its own position element.

enum Code : std::uint8_t { SHEET = 0, TOPIC = 1, TITLE = 2, CHILDREN = 3, TOPICS = 4, OTHER = 5 };

// What is remembered of each open element. Group and item are set for topics and their titles, and
// name the item that receives the text.
struct Open {
    Code code;
    bool detached { false };
    std::size_t group { 0 };
    std::size_t item { 0 };
};

std::optional<float> parse_f32(std::optional<std::string> const& text)
{
    if (!text || text->empty())
        return std::nullopt;
    std::string_view digits = *text;
    // `std::from_chars` takes no leading plus sign, so "+12.5" is read as "12.5".
    if (digits.front() == '+')
        digits.remove_prefix(1);
    float value = 0;
    auto [end, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The number must fill the whole text: "12px" stops early and gives nothing, as does a value
    // out of range.
    if (fault != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

MapResult read_content_xml(std::string_view content, std::string title)
{
    Groups groups;
    // Depths of the topics now open, innermost last: pushed when a topic starts, popped when it
    // ends. A floating topic pushes 0, so its descendants count from there.
    std::vector<std::uint64_t> depths;
    bool detached = false;
    bool rooted = false; // a sheet held a root topic, blank or not
    xml::Walk<Open> walk;
    walk.start = [&](xml::Event const& event, std::span<Open const> open) -> Open {
        auto name = event.local_name();
        // `open` holds the ancestors of the starting element, so it is empty for the document's
        // root and has one entry for a sheet.
        if (open.empty())
            return { OTHER };
        if (open.size() == 1)
            return { name == "sheet" ? SHEET : OTHER };
        Open const& top = open.back();
        if (top.code == SHEET) {
            // Groups are cleared after a blank sheet, so any group here means this sheet already
            // has its root topic.
            if (name != "topic" || !groups.empty())
                return { OTHER };
            rooted = true;
            groups.push_back({ std::nullopt, { OutlineItem { {}, 0, false, ALTERNATE_SIDE } } });
            depths.push_back(0);
            return { TOPIC, detached, 0, 0 };
        }
        if (top.code == TOPIC) {
            if (name == "title")
                return { TITLE, detached, top.group, top.item };
            if (name == "children")
                return { CHILDREN, detached };
            // Group 0 belongs to the root topic, and item 0 is the head of a floating group, so
            // only a floating topic itself is placed.
            if (name == "position" && top.group != 0 && top.item == 0) {
                auto x = parse_f32(event.attribute("x"));
                auto y = parse_f32(event.attribute("y"));
                // With one coordinate missing or unreadable the position stays unset, and
                // `map_from_topics` hangs the topic under the main topic.
                if (x && y)
                    groups[top.group].position = FloatingOutline::Position { *x, *y };
            }
            return { OTHER };
        }
        if (top.code == CHILDREN && name == "topics") {
            auto type = event.attribute("type");
            // A missing type is accepted and counts as attached.
            if (type && type != "attached" && type != "detached")
                return { OTHER };
            detached = type == "detached";
            return { TOPICS, detached };
        }
        if (top.code != TOPICS || name != "topic")
            return { OTHER };
        // From the inside out the ancestors are topics, children and the parent topic, hence the
        // third from the end. An attached topic joins its parent's group one level deeper; a
        // detached one starts a group at depth 0.
        bool joins = !top.detached && open.size() >= 3 && open[open.size() - 3].code == TOPIC;
        std::size_t group;
        std::uint64_t depth = 0;
        if (joins) {
            group = open[open.size() - 3].group;
            depth = depths.empty() ? 0 : depths.back() + 1;
        } else {
            groups.push_back({});
            group = groups.size() - 1;
        }
        groups[group].items.push_back(OutlineItem { {}, depth, false, ALTERNATE_SIDE });
        depths.push_back(depth);
        return { TOPIC, detached, group, groups[group].items.size() - 1 };
    };
    walk.end = [&](Open const& open) {
        if (open.code == TITLE) {
            auto& item = groups[open.group].items[open.item];
            // Cleaned only at the end of the title. Text arrives in pieces, and trimming each
            // would lose the blanks between them.
            item.text = xml::clean_text(item.text);
        } else if (open.code == TOPIC && !depths.empty()) {
            depths.pop_back();
        } else if (open.code == SHEET && !groups.empty()) {
            // The first sheet that holds anything ends the walk, so no later sheet can add to
            // these groups.
            if (holds_anything(groups))
                return xml::Step::Stop;
            groups.clear();
        }
        return xml::Step::Next;
    };
    walk.text = [&](std::string_view text, std::span<Open const> open) {
        if (!open.empty() && open.back().code == TITLE)
            groups[open.back().group].items[open.back().item].text += text;
    };
    auto fault = xml::walk_document(content, FORMAT, "xmap-content", walk);
    if (fault)
        return base::Err { std::move(*fault) };
    // The groups cannot answer this, as they are empty after a blank sheet too.
    if (!rooted)
        return invalid("it has no sheets");
    return map_from_groups(std::move(groups), std::move(title));
}

}

MapResult read_xmind(std::string_view content, std::string title)
{
    auto archive = zip::open(content);
    if (!archive)
        return invalid(std::move(archive).error());
    auto json_entry = zip::read_entry(*archive, "content.json");
    if (!json_entry)
        return invalid(std::move(json_entry).error());
    // Only an absent content.json leads on to content.xml. One that is present but cannot be read
    // or is malformed fails the import.
    if (*json_entry)
        return read_content_json(**json_entry, std::move(title));
    auto xml_entry = zip::read_entry(*archive, "content.xml");
    if (!xml_entry)
        return invalid(std::move(xml_entry).error());
    if (*xml_entry)
        return read_content_xml(**xml_entry, std::move(title));
    return invalid("it has neither content.json nor content.xml");
}

}
