#include "library/todos.hpp"

#include "base/ascii.hpp"
#include "commonmark/commonmark.hpp"
#include "json/json.hpp"
#include "kit/core/task.hpp"
#include "library/link_keys.hpp"
#include "note/doc.hpp"
#include "note/front_matter.hpp"
#include "note/parse.hpp"
#include "storage/storage.hpp"
#include "tags/tags.hpp"
#include "unicode/case.hpp"
#include "unicode/chars.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace library::todos {

namespace {

// Lists nest at most this deep as far as a todo's depth is concerned.
constexpr std::size_t MAX_LIST_DEPTH = 255;

// A note's text is valid UTF-8, which never holds this byte: while a todo's or a
// heading's text is put together it stands for a "#" of a link's text, of code, or
// written escaped, which opens no tag, and becomes "#" again once the text is cleaned.
constexpr char UNTAGGED_HASH = '\xFF';

void append_untagged(std::string& out, std::string_view text)
{
    std::size_t const from = out.size();
    out.append(text);
    // Only the part just added is changed; a "#" already in the buffer may open a real tag and has
    // to stay.
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), '#', UNTAGGED_HASH);
}

void restore_hashes(std::string& text)
{
    std::replace(text.begin(), text.end(), UNTAGGED_HASH, '#');
}

// Tags kept each once, as first written; two of one key are one.
class DistinctTags {
public:
    explicit DistinctTags(std::vector<std::string>& out)
        : m_out(out)
    {
    }

    void add_all(std::string_view text)
    {
        // Most text has no "#", and without one there is no tag to scan for.
        if (text.find('#') == std::string_view::npos)
            return;
        tags::TagScan scan { text };
        while (auto tag = tags::next_tag(scan))
            if (m_keys.insert(tags::tag_key(tag->tag)).second)
                m_out.emplace_back(tag->tag);
    }

private:
    std::vector<std::string>& m_out;
    std::unordered_set<std::string> m_keys;
};

// Link names kept each once, in order of first appearance.
class DistinctNames {
public:
    explicit DistinctNames(std::vector<std::string>& out)
        : m_out(out)
    {
    }

    // The key of a link's text (its lower-cased note name after the folders it names),
    // or empty when it names no note.
    static std::string name_of(std::string_view link) { return link_keys::of_target(link); }

    void add(std::string name)
    {
        // The set takes a copy, so the name can still be moved into the list afterwards.
        if (!name.empty() && m_names.insert(name).second)
            m_out.push_back(std::move(name));
    }

private:
    std::vector<std::string>& m_out;
    std::unordered_set<std::string> m_names;
};

bool is_archive(std::string const* heading)
{
    constexpr std::string_view ARCHIVE = "archive";
    return heading && base::equal_ignoring_ascii_case(*heading, ARCHIVE);
}

bool is_board(std::string_view text)
{
    auto header = note::front_matter::split(text);
    if (!header)
        return false;
    auto view = note::front_matter::view(*header);
    return view && *view == "board";
}

// The walk over one note's parser events.
class NoteWalk {
public:
    NoteWalk(std::string_view text, FileScan& scan)
        : m_text(text)
        , m_scan(scan)
        , m_tags(scan.tags)
        , m_links(scan.links)
    {
    }

    void run()
    {
        commonmark::Parser parser(m_text, note::parse::options());
        while (auto const* event = parser.advance())
            take(*event);
        finish_todo();
        m_scan.todo_count = m_boxes;
    }

private:
    struct Pending {
        Todo todo;
        // Offset in the note just past the box, from where append_text looks for a line break.
        std::size_t box_end { 0 };
    };

    void take(commonmark::Event const& event)
    {
        using commonmark::EventKind;
        using commonmark::Tag;
        switch (event.kind) {
        case EventKind::Start:
            switch (event.tag) {
            case Tag::Heading:
                if (m_quote_depth == 0)
                    m_heading_buffer.emplace();
                break;
            case Tag::BlockQuote:
            case Tag::FootnoteDefinition:
                ++m_quote_depth;
                break;
            case Tag::CodeBlock:
            case Tag::MetadataBlock:
                m_in_code = true;
                break;
            case Tag::List:
                finish_todo();
                m_list_depth = std::min(m_list_depth + 1, MAX_LIST_DEPTH);
                break;
            case Tag::Link:
                ++m_link_depth;
                if (event.link_kind == commonmark::LinkKind::Wiki)
                    m_links.add(DistinctNames::name_of(event.destination));
                break;
            default:
                break;
            }
            break;
        case EventKind::End:
            switch (event.tag) {
            case Tag::Heading:
                end_heading();
                break;
            case Tag::BlockQuote:
            case Tag::FootnoteDefinition:
                // The depths are unsigned, so going below zero would wrap to a huge value and the
                // walk would take everything after for quoted text.
                if (m_quote_depth > 0)
                    --m_quote_depth;
                break;
            case Tag::CodeBlock:
            case Tag::MetadataBlock:
                m_in_code = false;
                break;
            case Tag::List:
                if (m_list_depth > 0)
                    --m_list_depth;
                break;
            case Tag::Link:
                if (m_link_depth > 0)
                    --m_link_depth;
                break;
            case Tag::Paragraph:
            case Tag::Item:
                finish_todo();
                break;
            default:
                break;
            }
            break;
        case EventKind::Text: {
            std::string_view text = event.text;
            // Declared outside the condition because the view may point into it until the text has
            // been appended.
            std::string untagged;
            if (note::parse::opens_with_written_hash(m_text, event)) {
                untagged = text;
                untagged.front() = UNTAGGED_HASH;
                text = untagged;
            }
            if (!m_pending && !m_in_code && m_link_depth == 0)
                m_tags.add_all(text);
            append_text(text, event.range);
            break;
        }
        case EventKind::Code:
            append_text(event.text, event.range, true);
            break;
        case EventKind::SoftBreak:
        case EventKind::HardBreak:
            // Keeps the last word of one line apart from the first word of the next.
            append(" ");
            break;
        case EventKind::TaskBox:
            task_box(event);
            break;
        default:
            break;
        }
    }

    void end_heading()
    {
        if (!m_heading_buffer)
            return;
        // Trailing tags go before the hashes come back; the other way round, an escaped "#" at the
        // end could be cut off as a tag.
        std::string heading(tags::strip_trailing_tags(unicode::chars::trim(*m_heading_buffer)));
        restore_hashes(heading);
        m_heading = heading.empty() ? nullptr : std::make_shared<std::string const>(std::move(heading));
        m_heading_buffer.reset();
    }

    void task_box(commonmark::Event const& event)
    {
        if (m_quote_depth != 0)
            return;
        finish_todo();
        std::size_t const at = event.range.start;
        if (at < m_text.size() && m_text[at] == '[') {
            Todo todo;
            // The character between the brackets: for "[x]" at offset 2 the mark is 3.
            todo.mark = at + 1;
            todo.index = m_boxes;
            todo.heading = m_heading;
            todo.checked = event.checked;
            todo.depth = static_cast<std::uint8_t>(m_list_depth == 0 ? 0 : m_list_depth - 1);
            m_pending = Pending { std::move(todo), event.range.end };
        }
        ++m_boxes;
    }

    // A todo's text must start on its box's line; one whose first text lies on a
    // later line is no todo. The line break before such text may already have put a
    // space into the todo's text, which counts as none.
    void append_text(std::string_view text, commonmark::Range range, bool code = false)
    {
        if (m_pending && unicode::chars::is_blank(m_pending->todo.text) && range.start > m_pending->box_end
            && std::memchr(m_text.data() + m_pending->box_end, '\n', range.start - m_pending->box_end) != nullptr)
            m_pending.reset();
        append(text, code);
    }

    void append(std::string_view text, bool code = false)
    {
        std::string* out = m_heading_buffer ? &*m_heading_buffer : m_pending ? &m_pending->todo.text : nullptr;
        if (!out)
            return;
        if (code || m_link_depth > 0)
            append_untagged(*out, text);
        else
            out->append(text);
    }

    void finish_todo()
    {
        if (!m_pending)
            return;
        Todo todo = std::move(m_pending->todo);
        m_pending.reset();
        auto clean = clean_todo_text(std::move(todo.text));
        if (clean.text.empty())
            return;
        todo.text = std::move(clean.text);
        todo.tags = std::move(clean.tags);
        todo.due = clean.due;
        // Lowered after cleaning, so it matches the shown text without its dates and trailing
        // tags.
        todo.text_lower = unicode::to_lower(todo.text);
        m_scan.todos.push_back(std::move(todo));
    }

    std::string_view m_text;
    FileScan& m_scan;
    DistinctTags m_tags;
    DistinctNames m_links;
    std::size_t m_quote_depth { 0 };
    std::size_t m_list_depth { 0 };
    std::size_t m_link_depth { 0 };
    bool m_in_code { false };
    std::optional<std::string> m_heading_buffer;
    std::shared_ptr<std::string const> m_heading;
    std::optional<Pending> m_pending;
    std::size_t m_boxes { 0 };
};

// The slim view of a map file: its nodes' keys and notes, nothing else.
struct Link {
    mindmap::NodeKey key;
    std::optional<std::string> note;
};

// Compared as raw bytes, so the colon has to follow the closing quote directly.
constexpr std::string_view NOTE_KEY = "\"note\":";

// All or nothing: a single node without a valid id, or with a note that is neither a string nor
// null, discards the links of the whole map.
std::optional<std::vector<Link>> read_links(std::string_view bytes)
{
    auto doc = json::parse(bytes);
    if (!doc)
        return std::nullopt;
    auto* root = doc.value().root.as_object();
    if (!root)
        return std::nullopt;
    static constexpr std::string_view LINKS_FIELDS[] { "nodes" };
    static constexpr std::string_view LINK_FIELDS[] { "id", "note" };
    json::FieldsSeen links_seen(LINKS_FIELDS);
    json::Array* nodes = nullptr;
    for (auto& member : *root) {
        if (links_seen.check(doc.value(), member))
            return std::nullopt;
        if (member.key == "nodes" && !(nodes = member.value.as_array()))
            return std::nullopt;
    }
    if (!nodes)
        return std::nullopt;
    std::vector<Link> links;
    links.reserve(nodes->size());
    for (auto& node : *nodes) {
        auto* fields = node.as_object();
        if (!fields)
            return std::nullopt;
        json::FieldsSeen seen(LINK_FIELDS);
        std::optional<mindmap::NodeKey> key;
        std::optional<std::string> note;
        for (auto& member : *fields) {
            if (seen.check(doc.value(), member))
                return std::nullopt;
            if (member.key == "id") {
                auto* text = member.value.as_string();
                if (!text || !(key = mindmap::NodeKey::parse(*text)))
                    return std::nullopt;
            } else if (member.key == "note" && !member.value.is_null()) {
                auto* text = member.value.as_string();
                if (!text)
                    return std::nullopt;
                // Taken out of the parsed document, which is not read again for this field.
                note = std::move(*text);
            }
        }
        if (!key)
            return std::nullopt;
        links.push_back({ *key, std::move(note) });
    }
    return links;
}

FileScan empty_scan(Path path, Time modified)
{
    FileScan scan;
    scan.path = std::move(path);
    scan.modified = modified;
    return scan;
}

// Unreadable files and notes that are not valid UTF-8 keep their path and time but have no
// content. The UTF-8 check matters to the walk, since a stray 0xFF byte in a note would later turn
// into a "#".
FileScan scan_file(ScanFile const& file)
{
    auto bytes = storage::read_file(file.path);
    if (!bytes)
        return empty_scan(file.path, file.modified);
    if (document_kind(file.path) == DocumentKind::Map)
        return scan_map(file.path, file.modified, bytes.value());
    if (!unicode::is_valid_utf8(bytes.value()))
        return empty_scan(file.path, file.modified);
    return scan_note(file.path, file.modified, bytes.value());
}

std::vector<Path> paths_of(std::span<ScanFile const> files)
{
    std::vector<Path> paths;
    paths.reserve(files.size());
    for (auto const& file : files)
        paths.push_back(file.path);
    return paths;
}

}

// Order matters here. Dates go first, because a tag written before a date stands at the end only
// once the date is gone. Tags are then gathered before the trailing ones are cut, so those leave
// the text but stay in the list, while a tag in mid-sentence stays in both.
CleanText clean_todo_text(std::string text)
{
    CleanText out;
    bool has_token = false;
    for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
        auto token = dates::date_token_at(text, at);
        if (!token)
            continue;
        has_token = true;
        if (token->kind == dates::TokenKind::Due)
            out.due = token->date;
    }
    if (has_token)
        text = dates::strip_date_tokens(text);
    if (text.find('#') != std::string::npos) {
        DistinctTags(out.tags).add_all(text);
        // What remains is the front part of the same string, so shortening it in place is enough.
        text.resize(tags::strip_trailing_tags(text).size());
    }
    out.text = unicode::chars::trim(text);
    restore_hashes(out.text);
    return out;
}

FileScan scan_note(Path path, Time modified, std::string_view text)
{
    FileScan scan = empty_scan(std::move(path), modified);
    scan.board = is_board(text);
    NoteWalk(text, scan).run();
    if (scan.board)
        std::erase_if(scan.todos, [](Todo const& todo) { return is_archive(todo.heading.get()); });
    return scan;
}

FileScan scan_map(Path path, Time modified, std::string_view bytes)
{
    FileScan scan = empty_scan(std::move(path), modified);
    // Without a quoted note key no node can have a note, and nothing is parsed.
    if (bytes.size() < NOTE_KEY.size() || bytes.find(NOTE_KEY) == std::string_view::npos)
        return scan;
    auto links = read_links(bytes);
    if (!links)
        return scan;
    DistinctNames names(scan.links);
    for (auto& link : *links) {
        if (!link.note)
            continue;
        auto name = DistinctNames::name_of(*link.note);
        if (name.empty())
            continue;
        // Each node with a note gets its own entry, even when several name the same note; only the
        // list of names is free of repeats. The name is copied here and moved on the next line.
        scan.node_links.push_back({ link.key, name });
        names.add(std::move(name));
    }
    return scan;
}

std::vector<FileScan> scan(std::span<ScanFile const> files)
{
    std::vector<FileScan> scans;
    scans.reserve(files.size());
    for (auto const& file : files)
        scans.push_back(scan_file(file));
    return scans;
}

kit::core::Task<NotebookScan> task(std::vector<ScanFile> files)
{
    // Copied out before the files move into the background work, so the result can say what was
    // asked for even when that work did not complete and there are no scans.
    auto requested = paths_of(files);
    return kit::core::blocking<std::vector<FileScan>>([files = std::move(files)] { return scan(files); })
        .map([requested = std::move(requested)](std::variant<std::vector<FileScan>, kit::core::Incomplete> outcome) {
            auto* scans = std::get_if<std::vector<FileScan>>(&outcome);
            return NotebookScan { requested, scans ? std::move(*scans) : std::vector<FileScan> {} };
        });
}

bool set_checked_in_doc(std::span<std::shared_ptr<note::doc::Block> const> blocks, bool shows_source, std::size_t index,
    std::string_view text, bool checked, std::function<void(std::size_t block)> const& toggle)
{
    if (shows_source)
        return false;
    std::vector<std::size_t> todo_blocks;
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i]->kind.is(note::doc::BlockKind::Tag::Todo))
            todo_blocks.push_back(i);
    auto reads_text = [&](std::size_t block) {
        auto const& b = *blocks[block];
        std::string written;
        std::size_t at = 0;
        for (auto const& range : note::doc::untagged_ranges(b)) {
            written.append(b.text, at, range.start - at);
            append_untagged(written, std::string_view(b.text).substr(range.start, range.end - range.start));
            at = range.end;
        }
        written.append(b.text, at);
        return clean_todo_text(std::move(written)).text == text;
    };
    std::optional<std::size_t> target;
    if (index < todo_blocks.size() && reads_text(todo_blocks[index]))
        target = todo_blocks[index];
    else if (auto found = std::find_if(todo_blocks.begin(), todo_blocks.end(), reads_text); found != todo_blocks.end())
        target = *found;
    if (!target)
        return false;
    if (blocks[*target]->kind.checked != checked)
        toggle(*target);
    return true;
}

}
