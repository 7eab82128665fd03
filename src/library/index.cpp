#include "library/index.hpp"

#include "commonmark.hpp"
#include "library/file_names.hpp"
#include "kit/task.hpp"
#include "library/tags.hpp"
#include "mindmap/file.hpp"
#include "storage.hpp"
#include "unicode/case.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <cstring>
#include <exception>
#include <thread>
#include <utility>

namespace library {

namespace {

constexpr std::size_t FILES_PER_WORKER = 16;

// Builds the lines of a summary one after the other.
class Lines {
public:
    explicit Lines(FileSummary& summary)
        : m_summary(summary)
    {
    }

    void begin_line()
    {
        if (!m_summary.line_starts.empty())
            m_summary.text += '\n';
        m_summary.line_starts.push_back(static_cast<std::uint32_t>(m_summary.text.size()));
    }
    void append(std::string_view text) { m_summary.text += text; }
    // Code and HTML lines come with their line feeds; the block's text has none at
    // its end.
    void trim_trailing_line_feeds()
    {
        auto& text = m_summary.text;
        while (text.size() > m_summary.line_starts.back() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
    }
    std::string_view current() const { return std::string_view(m_summary.text).substr(m_summary.line_starts.back()); }
    bool has_lines() const { return !m_summary.line_starts.empty(); }
    std::uint32_t current_index() const { return static_cast<std::uint32_t>(m_summary.line_starts.size() - 1); }

private:
    FileSummary& m_summary;
};

constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101ull;
constexpr std::uint64_t HIGH_BITS = 0x8080808080808080ull;

std::uint64_t load_word(char const* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Lowers whole words of ASCII from `from` on and stops at the first word holding
// another byte (or the last partial word); gives where it stopped.
std::size_t lower_ascii_words(std::string& text, std::size_t from)
{
    while (from + 8 <= text.size()) {
        std::uint64_t word = load_word(text.data() + from);
        if (word & HIGH_BITS)
            break;
        // Per byte: the high bit says ">= 'A'" and "> 'Z'"; no byte carries into the
        // next since every byte is below 0x80.
        std::uint64_t at_least_a = word + (0x80 - 'A') * EVERY_BYTE;
        std::uint64_t above_z = word + (0x80 - 'Z' - 1) * EVERY_BYTE;
        std::uint64_t upper = at_least_a & ~above_z & HIGH_BITS;
        word |= upper >> 2;
        std::memcpy(text.data() + from, &word, sizeof word);
        from += 8;
    }
    return from;
}

// Valid UTF-8, with the ASCII stretches (most of a note, as a rule) skipped a word at
// a time and only the other characters decoded.
bool is_valid_utf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        if (i + 8 <= text.size() && !(load_word(text.data() + i) & HIGH_BITS)) {
            i += 8;
            continue;
        }
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t start = i;
        // An ill-formed sequence decodes to U+FFFD; a real one is spelled EF BF BD.
        if (unicode::decode_utf8(text, i) == unicode::REPLACEMENT_CHARACTER && text.substr(start, i - start) != "\xEF\xBF\xBD")
            return false;
    }
    return true;
}

bool has_tag(std::string_view text)
{
    for (auto hash = text.find('#'); hash != std::string_view::npos; hash = text.find('#', hash + 1))
        if (tags::tag_at(text, hash))
            return true;
    return false;
}

// The blocks of a note as its model sees them: each paragraph, heading, code block,
// table, rule and the front matter is one line, and so is the text of a list item
// up to its first nested block. The lines hold the blocks' plain text.
class NoteLines {
public:
    NoteLines(FileSummary& summary)
        : m_summary(summary)
        , m_lines(summary)
    {
    }

    void read(std::string_view markdown)
    {
        m_summary.text.reserve(markdown.size());
        commonmark::Parser parser(markdown, commonmark::Options::notes());
        while (auto event = parser.next())
            take(*event);
        finish_line();
        if (!m_lines.has_lines())
            m_lines.begin_line(); // an empty note is one empty paragraph
    }

private:
    using Event = commonmark::Event;
    using Tag = commonmark::Tag;

    // What the open line skips when tags are looked for.
    enum class LineKind {
        Text,
        Untagged, // code, front matter, todo items: their tags are counted elsewhere
    };

    void take(Event const& event)
    {
        switch (event.kind) {
        case commonmark::EventKind::Start:
            start(event);
            break;
        case commonmark::EventKind::End:
            end(event);
            break;
        case commonmark::EventKind::Text:
        case commonmark::EventKind::Code:
        case commonmark::EventKind::Html:
        case commonmark::EventKind::InlineHtml: {
            ensure_line();
            auto text = event.text;
            // The space between a task box and its text belongs to neither.
            if (std::exchange(m_after_task_box, false))
                text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
            m_lines.append(text);
            m_item_has_content = true;
            break;
        }
        case commonmark::EventKind::SoftBreak:
        case commonmark::EventKind::HardBreak:
            ensure_line();
            m_lines.append("\n");
            break;
        case commonmark::EventKind::Rule:
            begin(LineKind::Text);
            finish_line();
            break;
        case commonmark::EventKind::TaskBox:
            ensure_line();
            m_line_kind = LineKind::Untagged;
            m_after_task_box = true;
            break;
        case commonmark::EventKind::FootnoteReference:
            break;
        }
    }

    void start(Event const& event)
    {
        switch (event.tag) {
        case Tag::Item:
            begin(LineKind::Text);
            m_in_item_line = true;
            m_item_has_content = false;
            break;
        case Tag::Paragraph:
            // An item's first paragraph is the item's own text.
            if (m_in_item_line && !m_item_has_content)
                break;
            begin(LineKind::Text);
            break;
        case Tag::Heading:
        case Tag::HtmlBlock:
        case Tag::Table:
            begin(LineKind::Text);
            break;
        case Tag::CodeBlock:
        case Tag::MetadataBlock:
            begin(LineKind::Untagged);
            break;
        case Tag::TableRow:
            if (m_rows > 0)
                m_lines.append("\n");
            m_cells_in_row = 0;
            ++m_rows;
            break;
        case Tag::TableHead:
            m_cells_in_row = 0;
            ++m_rows;
            break;
        case Tag::TableCell:
            if (m_cells_in_row++ > 0)
                m_lines.append(" ");
            break;
        case Tag::List:
        case Tag::BlockQuote:
        case Tag::FootnoteDefinition:
            finish_line();
            break;
        case Tag::Emphasis:
        case Tag::Strong:
        case Tag::Strikethrough:
        case Tag::Link:
        case Tag::Image:
            ensure_line();
            break;
        }
    }

    void end(Event const& event)
    {
        switch (event.tag) {
        case Tag::Item:
        case Tag::Paragraph:
        case Tag::Heading:
        case Tag::HtmlBlock:
        case Tag::CodeBlock:
        case Tag::MetadataBlock:
            finish_line();
            break;
        case Tag::Table:
            m_rows = 0;
            finish_line();
            break;
        default:
            break;
        }
    }

    void begin(LineKind kind)
    {
        finish_line();
        m_lines.begin_line();
        m_line_open = true;
        m_line_kind = kind;
    }

    // Text outside any block the parser names (it should not happen) still lands.
    void ensure_line()
    {
        if (!m_line_open)
            begin(LineKind::Text);
    }

    void finish_line()
    {
        if (!m_line_open)
            return;
        m_lines.trim_trailing_line_feeds();
        auto text = m_lines.current();
        if (m_line_kind == LineKind::Text && std::memchr(text.data(), '#', text.size()) && has_tag(text))
            m_summary.tagged_lines.push_back(m_lines.current_index());
        m_line_open = false;
        m_in_item_line = false;
    }

    FileSummary& m_summary;
    Lines m_lines;
    bool m_line_open { false };
    LineKind m_line_kind { LineKind::Text };
    bool m_in_item_line { false };
    bool m_item_has_content { false };
    bool m_after_task_box { false };
    std::size_t m_cells_in_row { 0 };
    std::size_t m_rows { 0 };
};

void load_note(Path const& path, FileSummary& summary)
{
    auto bytes = storage::read_file(path);
    if (!bytes || !is_valid_utf8(*bytes))
        return;
    NoteLines(summary).read(*bytes);
}

// A map's nodes depth first from the main topic, each with its key; node notes and
// tags of maps are not indexed.
void load_map_lines(Path const& path, FileSummary& summary)
{
    auto bytes = storage::read_file(path);
    if (!bytes)
        return;
    auto map = mindmap::read_map(*bytes);
    if (!map)
        return;
    Lines lines(summary);
    map->walk([&](mindmap::NodeId id, std::size_t) {
        auto const& node = map->node(id);
        lines.begin_line();
        lines.append(node.text);
        summary.line_keys.push_back(node.key);
        return mindmap::Walk::Into;
    });
}

void complete(FileSummary& summary)
{
    summary.title = title_from_path(summary.path);
    summary.title_folded = fold_for_search(summary.title);
    summary.text_folded = fold_for_search(summary.text);
    summary.text.shrink_to_fit();
    summary.line_starts.shrink_to_fit();
    summary.line_keys.shrink_to_fit();
    summary.tagged_lines.shrink_to_fit();
}

}

std::string_view FileSummary::line(std::size_t index) const
{
    std::size_t start = line_starts[index];
    std::size_t end = index + 1 < line_starts.size() ? line_starts[index + 1] - 1 : text.size();
    return std::string_view(text).substr(start, end - start);
}

std::string fold_for_search(std::string_view text)
{
    // Notes are mostly ASCII: those bytes are lowered eight at a time, and only runs of
    // other characters go through the Unicode tables.
    std::string folded(text);
    std::size_t i = 0;
    while (i < folded.size()) {
        i = lower_ascii_words(folded, i);
        if (i == folded.size())
            break;
        auto byte = static_cast<unsigned char>(folded[i]);
        if (byte < 0x80) {
            if (byte >= 'A' && byte <= 'Z')
                folded[i] = static_cast<char>(byte + ('a' - 'A'));
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < folded.size() && static_cast<unsigned char>(folded[end]) >= 0x80)
            ++end;
        auto run = unicode::fold_preserving_length(text.substr(i, end - i));
        folded.replace(i, run.size(), run);
        i = end;
    }
    return folded;
}

FileSummary load_file(Path const& path, DocumentKind kind, Time modified)
{
    FileSummary summary;
    summary.path = path;
    summary.kind = kind;
    summary.modified = modified;
    switch (kind) {
    case DocumentKind::Note:
        load_note(path, summary);
        break;
    case DocumentKind::Map:
        load_map_lines(path, summary);
        break;
    }
    complete(summary);
    return summary;
}

std::vector<SharedSummary> load_files(std::vector<FileStamp> files)
{
    std::vector<SharedSummary> summaries;
    summaries.reserve(files.size());
    for (auto& file : files)
        summaries.push_back(std::make_shared<FileSummary const>(load_file(file.path, file.kind, file.modified)));
    return summaries;
}

}

namespace library::search {

std::size_t worker_count(std::size_t files, std::size_t processors)
{
    return std::min((files + FILES_PER_WORKER - 1) / FILES_PER_WORKER, std::max<std::size_t>(processors, 1));
}

std::vector<SharedSummary> load_index(std::vector<FileStamp> files)
{
    std::size_t const workers = worker_count(files.size(), std::thread::hardware_concurrency());
    if (workers < 2)
        return load_files(std::move(files));

    std::size_t const chunk = (files.size() + workers - 1) / workers;
    std::vector<std::vector<SharedSummary>> results(workers);
    std::vector<std::exception_ptr> failures(workers);
    {
        std::vector<std::jthread> threads;
        threads.reserve(workers);
        for (std::size_t w = 0; w < workers; ++w) {
            auto begin = std::min(files.size(), w * chunk);
            auto end = std::min(files.size(), begin + chunk);
            std::vector<FileStamp> part(std::make_move_iterator(files.begin() + static_cast<std::ptrdiff_t>(begin)),
                std::make_move_iterator(files.begin() + static_cast<std::ptrdiff_t>(end)));
            threads.emplace_back([&results, &failures, w, part = std::move(part)]() mutable {
                try {
                    results[w] = load_files(std::move(part));
                } catch (...) {
                    failures[w] = std::current_exception();
                }
            });
        }
    }
    for (auto const& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    std::vector<SharedSummary> summaries;
    summaries.reserve(files.size());
    for (auto& part : results)
        for (auto& summary : part)
            summaries.push_back(std::move(summary));
    return summaries;
}

IndexLoad run_index_load(std::vector<FileStamp> files)
{
    IndexLoad load;
    load.requested.reserve(files.size());
    for (auto const& file : files)
        load.requested.push_back(file.path);
    try {
        load.summaries = load_index(std::move(files));
    } catch (std::exception const&) {
        // A worker that could not start, or memory that ran out: the whole load
        // counts as failed and its files are asked for again on the next change.
        load.summaries.clear();
    }
    return load;
}

kit::Task<IndexLoad> index_task(std::vector<FileStamp> files)
{
    std::vector<Path> requested;
    requested.reserve(files.size());
    for (auto const& file : files)
        requested.push_back(file.path);
    return kit::blocking<IndexLoad>([files = std::move(files)] { return run_index_load(files); })
        .map([requested = std::move(requested)](std::variant<IndexLoad, kit::Incomplete> outcome) {
            if (auto* load = std::get_if<IndexLoad>(&outcome))
                return std::move(*load);
            return IndexLoad { requested, {} };
        });
}

}
