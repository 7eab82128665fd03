#include "library/index.hpp"

#include "kit/core/task.hpp"
#include "library/case_differences.hpp"
#include "library/file_names.hpp"
#include "mindmap/file.hpp"
#include "note/front_matter.hpp"
#include "note/markdown.hpp"
#include "storage/storage.hpp"
#include "tags/tags.hpp"
#include "unicode/case.hpp"
#include "unicode/chars.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <exception>
#include <span>
#include <thread>
#include <utility>

namespace library {

namespace {

// Files per worker at most, and the files a worker takes at a time.
constexpr std::size_t FILES_PER_WORKER = 16;

// Builds the lines of a summary one after the other.
// Builds the lines of a summary one after the other, then gives the summary their text.
class Lines {
public:
    explicit Lines(FileSummary& summary)
        : m_summary(summary)
    {
    }

    void reserve(std::size_t size) { m_text.reserve(size); }
    void begin_line()
    {
        if (!m_summary.line_starts.empty())
            m_text += '\n';
        m_summary.line_starts.push_back(static_cast<std::uint32_t>(m_text.size()));
    }
    void append(std::string_view text) { m_text += text; }
    std::uint32_t current_index() const { return static_cast<std::uint32_t>(m_summary.line_starts.size() - 1); }
    void finish() { m_summary.set_text(m_text); }

private:
    FileSummary& m_summary;
    std::string m_text;
};

constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101ull;
constexpr std::uint64_t HIGH_BITS = 0x8080808080808080ull;

std::uint64_t load_word(char const* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Lowers every ASCII byte, eight at a time; other bytes stay as they are.
void lower_ascii(std::string& text)
{
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = load_word(text.data() + i);
        // Per byte, on its low seven bits, the high bit of the sums says ">= 'A'" and
        // "> 'Z'"; no byte carries into the next. A byte with its own high bit set is
        // not ASCII and is left.
        std::uint64_t low = word & ~HIGH_BITS;
        std::uint64_t at_least_a = low + (0x80 - 'A') * EVERY_BYTE;
        std::uint64_t above_z = low + (0x80 - 'Z' - 1) * EVERY_BYTE;
        std::uint64_t upper = at_least_a & ~above_z & ~word & HIGH_BITS;
        word |= upper >> 2;
        std::memcpy(text.data() + i, &word, sizeof word);
    }
    for (; i < text.size(); ++i)
        text[i] = unicode::chars::ascii_lower(text[i]);
}

// Two-byte characters (Latin, Greek, Cyrillic, Hebrew, Arabic ...) are most of what
// is not ASCII in notes; their folded forms are looked up once, so a run of them costs
// no trip through the Unicode tables.
constexpr char32_t FIRST_TWO_BYTE = 0x80;
constexpr char32_t LAST_TWO_BYTE = 0x7FF;

std::array<std::array<char, 2>, LAST_TWO_BYTE - FIRST_TWO_BYTE + 1> const& two_byte_folds()
{
    static auto const table = [] {
        std::array<std::array<char, 2>, LAST_TWO_BYTE - FIRST_TWO_BYTE + 1> folds {};
        for (char32_t c = FIRST_TWO_BYTE; c <= LAST_TWO_BYTE; ++c) {
            char const bytes[2] { static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)) };
            auto folded = unicode::fold_preserving_length(std::string_view(bytes, 2));
            folds[c - FIRST_TWO_BYTE] = { folded[0], folded[1] };
        }
        return folds;
    }();
    return table;
}

// Folds text[from, end) in place when it is made of two-byte characters only, and
// says whether it was; anything else (longer characters, broken sequences) is left.
bool fold_two_byte_run(std::string& text, std::size_t from, std::size_t end)
{
    if ((end - from) % 2 != 0)
        return false;
    for (std::size_t i = from; i < end; i += 2) {
        auto lead = static_cast<unsigned char>(text[i]);
        auto next = static_cast<unsigned char>(text[i + 1]);
        // 0xC0 and 0xC1 only start overlong forms.
        if (lead < 0xC2 || lead > 0xDF || (next & 0xC0) != 0x80)
            return false;
    }
    auto const& folds = two_byte_folds();
    for (std::size_t i = from; i < end; i += 2) {
        char32_t c = (static_cast<char32_t>(static_cast<unsigned char>(text[i]) & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
        auto const& folded = folds[c - FIRST_TWO_BYTE];
        text[i] = folded[0];
        text[i + 1] = folded[1];
    }
    return true;
}

// A "#" of a link's text or of code (`untagged_hashes`, ascending) opens no tag.
bool has_tag(std::string_view text, std::span<std::uint32_t const> untagged_hashes)
{
    for (auto hash = text.find('#'); hash != std::string_view::npos; hash = text.find('#', hash + 1))
        if (!std::binary_search(untagged_hashes.begin(), untagged_hashes.end(), hash) && tags::tag_at(text, hash))
            return true;
    return false;
}

// Tags of code, of the front matter and of todo items (which the todo scan gives
// their tags) do not make a tagged line.
bool may_carry_tags(note::markdown::TextBlock const& block, bool is_front_matter)
{
    return !is_front_matter && !block.kind.is(note::doc::BlockKind::Tag::Code) && !block.kind.is(note::doc::BlockKind::Tag::Todo);
}

// One line per block of the note's model, with the block's plain text. The index
// reads only the texts, so the spans, ids and memos of an editable model are not made.
void load_note(Path const& path, FileSummary& summary)
{
    auto bytes = storage::read_file(path);
    if (!bytes || !unicode::is_valid_utf8(*bytes))
        return;
    auto blocks = note::markdown::parse_texts(*bytes);
    // The front matter, when the note has one, is its first block, kept as written.
    bool has_front_matter = note::front_matter::split(*bytes).has_value();
    // Sized exactly, so that no copy is made while the lines grow.
    std::size_t size = blocks.empty() ? 0 : blocks.size() - 1;
    for (auto const& block : blocks)
        size += block.text.size();
    summary.line_starts.reserve(blocks.size());
    Lines lines(summary);
    lines.reserve(size);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        auto const& block = blocks[i];
        lines.begin_line();
        std::uint32_t const start = summary.line_starts.back();
        lines.append(block.text);
        if (may_carry_tags(block, has_front_matter && i == 0) && has_tag(block.text, block.untagged_hashes)) {
            summary.tagged_lines.push_back(lines.current_index());
            for (auto at : block.untagged_hashes)
                summary.untagged_hashes.push_back(start + at);
        }
    }
    lines.finish();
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
    lines.finish();
}

void complete(FileSummary& summary)
{
    summary.title = shown_title(summary.path);
    summary.title_folded = fold_for_search(summary.title);
    summary.line_starts.shrink_to_fit();
    summary.line_keys.shrink_to_fit();
    summary.tagged_lines.shrink_to_fit();
    summary.untagged_hashes.shrink_to_fit();
}

}

std::pair<std::size_t, std::size_t> FileSummary::line_range(std::size_t index) const
{
    std::size_t start = line_starts[index];
    std::size_t end = index + 1 < line_starts.size() ? line_starts[index + 1] - 1 : text_folded.size();
    return { start, end };
}

std::string FileSummary::line(std::size_t index) const
{
    auto [start, end] = line_range(index);
    return text_range(start, end);
}

std::string FileSummary::text() const
{
    return text_range(0, text_folded.size());
}

std::string FileSummary::text_range(std::size_t from, std::size_t to) const
{
    return unfold(text_folded, unfolded, from, to);
}

void FileSummary::set_text(std::string_view written)
{
    text_folded = fold_for_search(written);
    unfolded = case_differences(written, text_folded);
}

std::string fold_for_search(std::string_view text)
{
    // Notes are mostly ASCII: all of it is lowered eight bytes at a time first, and
    // only the runs of other characters go through the Unicode tables.
    std::string folded(text);
    lower_ascii(folded);
    for (std::size_t i = unicode::next_non_ascii(folded, 0); i < folded.size(); i = unicode::next_non_ascii(folded, i)) {
        std::size_t end = i;
        while (end < folded.size() && static_cast<unsigned char>(folded[end]) >= 0x80)
            ++end;
        if (!fold_two_byte_run(folded, i, end)) {
            auto run = unicode::fold_preserving_length(text.substr(i, end - i));
            folded.replace(i, run.size(), run);
        }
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

    // Workers take the files a batch at a time, in order, rather than a fixed share
    // each: on a busy machine a thread that is given less time, or a share of longer
    // notes, would otherwise hold the whole load up.
    std::vector<SharedSummary> summaries(files.size());
    std::atomic<std::size_t> next { 0 };
    std::vector<std::exception_ptr> failures(workers);
    {
        std::vector<std::jthread> threads;
        threads.reserve(workers);
        for (std::size_t w = 0; w < workers; ++w) {
            threads.emplace_back([&files, &summaries, &next, &failures, w] {
                try {
                    for (;;) {
                        std::size_t const begin = next.fetch_add(FILES_PER_WORKER, std::memory_order_relaxed);
                        if (begin >= files.size())
                            return;
                        for (std::size_t i = begin; i < std::min(files.size(), begin + FILES_PER_WORKER); ++i)
                            summaries[i] = std::make_shared<FileSummary const>(load_file(files[i].path, files[i].kind, files[i].modified));
                    }
                } catch (...) {
                    failures[w] = std::current_exception();
                }
            });
        }
    }
    for (auto const& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return summaries;
}

IndexLoad run_index_load(std::vector<FileStamp> files)
{
    IndexLoad load;
    load.requested.reserve(files.size());
    for (auto const& file : files)
        load.requested.push_back(file.path);
    try {
        load.summaries = load_files(std::move(files));
    } catch (std::exception const&) {
        // Memory that ran out: the whole load counts as failed and its files are asked
        // for again on the next change.
        load.summaries.clear();
    }
    return load;
}

kit::core::Task<IndexLoad> index_task(std::vector<FileStamp> files)
{
    std::vector<Path> requested;
    requested.reserve(files.size());
    for (auto const& file : files)
        requested.push_back(file.path);
    return kit::core::blocking<IndexLoad>([files = std::move(files)] { return run_index_load(files); })
        .map([requested = std::move(requested)](std::variant<IndexLoad, kit::core::Incomplete> outcome) {
            if (auto* load = std::get_if<IndexLoad>(&outcome))
                return std::move(*load);
            return IndexLoad { requested, {} };
        });
}

}
