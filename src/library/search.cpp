#include "library/search.hpp"

#include "kit/core/task.hpp"
#include "library/file_index.hpp"
#include "settings/settings.hpp"
#include "unicode/chars.hpp"
#include "unicode/normalize.hpp"
#include "unicode/segment.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <thread>

namespace library::search {

namespace {

constexpr std::uint64_t BYTES_PER_WORKER = 4 * 1024 * 1024;
// Counting a very frequent word stops here, so it costs no more than this many searches.
constexpr std::size_t COUNTED_OCCURRENCES = 16;

constexpr std::int64_t IN_TITLE = 40;
constexpr std::int64_t PER_OCCURRENCE = 2;
constexpr std::int64_t AT_WORD_START = 10;
constexpr std::int64_t ALL_IN_TITLE = 100;
constexpr std::int64_t TITLE_BEGINS_WITH_FIRST_TERM = 150;
constexpr std::int64_t PHRASE = 60;

// How common a byte is in notes, lower is rarer: a searcher looks for its needle's
// rarest byte, so it stops at few false candidates.
constexpr std::array<std::uint8_t, 256> byte_ranks()
{
    std::array<std::uint8_t, 256> ranks {};
    for (auto& rank : ranks)
        rank = 40;
    constexpr std::string_view by_frequency = " etaoinsrhldcumfpgwybv,.kx-\njqz";
    for (std::size_t i = 0; i < by_frequency.size(); ++i)
        ranks[static_cast<unsigned char>(by_frequency[i])] = static_cast<std::uint8_t>(255 - i);
    for (char c = '0'; c <= '9'; ++c)
        ranks[static_cast<unsigned char>(c)] = 120;
    // Lead and continuation bytes of the two-byte characters of European languages.
    ranks[0xc3] = 150;
    for (int b = 0x80; b <= 0xbf; ++b)
        ranks[b] = 100;
    return ranks;
}
constexpr auto BYTE_RANKS = byte_ranks();

std::size_t rarest_byte_index(std::string_view needle)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < needle.size(); ++i)
        if (BYTE_RANKS[static_cast<unsigned char>(needle[i])] < BYTE_RANKS[static_cast<unsigned char>(needle[best])])
            best = i;
    return best;
}

bool contains(std::string_view text, std::string_view needle)
{
    return needle.size() <= text.size() && text.find(needle) != std::string_view::npos;
}

bool at_word_start(std::string_view text, std::size_t offset)
{
    return offset == 0 || !unicode::chars::is_alphanumeric(unicode::chars::before(text, offset));
}

bool ranks_before(FileMatch const& a, FileMatch const& b)
{
    if (a.score != b.score)
        return a.score > b.score;
    if (a.file->modified != b.file->modified)
        return a.file->modified > b.file->modified;
    return settings::compare_paths(a.file->path, b.file->path) < 0;
}

}

SearchSnapshot make_snapshot(FileIndex const& index)
{
    auto files = std::make_shared<std::vector<SharedSummary>>();
    files->reserve(index.summaries().size());
    for (auto const& [path, summary] : index.summaries())
        files->push_back(summary);
    return files;
}

SearchSnapshot const& SnapshotCache::snapshot(FileIndex const& index)
{
    if (!m_snapshot)
        m_snapshot = make_snapshot(index);
    return m_snapshot;
}

namespace {

bool ends_on_base(std::string_view text)
{
    if (text.empty())
        return false;
    std::size_t last = unicode::prev_char(text, text.size());
    return !unicode::extends_cluster(unicode::decode_utf8(text, last));
}

// The end of the cluster that holds the byte before `end`.
std::size_t cluster_end(std::string_view haystack, std::size_t start, std::size_t end)
{
    if (unicode::may_start_cluster(haystack, end))
        return end;
    // A cluster is a few characters: a window past the match holds its end.
    constexpr std::size_t WINDOW = 64;
    std::string_view window = haystack.substr(start, unicode::floor_char_boundary(haystack, std::min(haystack.size(), end + WINDOW)) - start);
    for (std::size_t boundary : unicode::grapheme_boundaries(window))
        if (start + boundary >= end)
            return start + boundary;
    return start + window.size();
}

}

TermSearcher::TermSearcher(std::string needle)
    : m_needle(std::move(needle))
    , m_composed { m_needle, rarest_byte_index(m_needle), ends_on_base(m_needle) }
{
    std::string decomposed = unicode::to_nfd(m_needle);
    if (decomposed != m_needle) {
        std::size_t const rare = rarest_byte_index(decomposed);
        bool const base = ends_on_base(decomposed);
        m_decomposed = Needle { std::move(decomposed), rare, base };
    }
}

std::optional<std::size_t> TermSearcher::find(std::string_view haystack, std::size_t from) const
{
    auto found = m_composed.find(haystack, from);
    if (m_decomposed) {
        auto other = m_decomposed->find(haystack, from);
        if (other && (!found || *other < *found))
            found = other;
    }
    return found;
}

std::size_t TermSearcher::length_at(std::string_view haystack, std::size_t offset) const
{
    std::size_t length = m_decomposed && haystack.substr(offset).starts_with(m_decomposed->text) ? m_decomposed->text.size() : m_needle.size();
    return cluster_end(haystack, offset, offset + length) - offset;
}

std::optional<std::size_t> TermSearcher::Needle::find(std::string_view haystack, std::size_t from) const
{
    std::size_t const length = text.size();
    if (from > haystack.size() || haystack.size() - from < length)
        return std::nullopt;
    if (length == 0)
        return from;
    char const* const data = haystack.data();
    char const rare_byte = text[rare];
    // Candidates are found by the needle's rarest byte; the needle then starts `rare` before.
    std::size_t at = from + rare;
    std::size_t const last = haystack.size() - length + rare;
    while (at <= last) {
        auto const* found = static_cast<char const*>(std::memchr(data + at, rare_byte, last - at + 1));
        if (!found)
            return std::nullopt;
        std::size_t start = static_cast<std::size_t>(found - data) - rare;
        // A match begins on a whole character, and ends on one unless the needle ends
        // on a base letter, as a word stem does: "नमस" is found in "नमस्ते".
        if (std::memcmp(data + start, text.data(), length) == 0 && unicode::may_start_cluster(haystack, start)
            && (ends_on_base || unicode::may_start_cluster(haystack, start + length)))
            return start;
        at = static_cast<std::size_t>(found - data) + 1;
    }
    return std::nullopt;
}

QueryTerms query_terms(std::string_view query)
{
    auto folded = fold_for_search(unicode::to_nfc(query));
    auto words = unicode::chars::words(folded);
    QueryTerms out;
    for (auto word : words) {
        bool kept = std::any_of(out.terms.begin(), out.terms.end(), [&](std::string const& term) { return contains(term, word); });
        if (kept)
            continue;
        std::erase_if(out.terms, [&](std::string const& term) { return contains(word, term); });
        out.terms.emplace_back(word);
    }
    if (words.size() >= 2) {
        std::string phrase;
        for (auto word : words) {
            if (!phrase.empty())
                phrase += ' ';
            phrase += word;
        }
        out.phrase = std::move(phrase);
    }
    return out;
}

std::optional<FileMatch> match_text(SharedSummary const& file, std::span<TermSearcher const> terms, TermSearcher const* phrase)
{
    std::string_view const text = file->text_folded;
    std::string_view const title = file->title_folded;
    std::int64_t score = 0;
    bool all_in_title = true;
    std::optional<ByteRange> position;
    for (auto const& term : terms) {
        bool in_title = term.find(title).has_value();
        auto first = term.find(text);
        if (!in_title && !first)
            return std::nullopt;
        if (in_title)
            score += IN_TITLE;
        else
            all_in_title = false;
        if (!first)
            continue;
        std::size_t count = 1;
        std::size_t const length = term.length_at(text, *first);
        for (auto next = term.find(text, *first + length); next && count < COUNTED_OCCURRENCES; next = term.find(text, *next + term.length_at(text, *next)))
            ++count;
        score += PER_OCCURRENCE * static_cast<std::int64_t>(count);
        if (at_word_start(text, *first))
            score += AT_WORD_START;
        if (!position || *first < position->offset)
            position = ByteRange { *first, length };
    }
    if (all_in_title)
        score += title.starts_with(terms.front().needle()) ? TITLE_BEGINS_WITH_FIRST_TERM : ALL_IN_TITLE;
    if (phrase) {
        if (auto found = phrase->find(text)) {
            score += PHRASE;
            position = ByteRange { *found, phrase->length_at(text, *found) };
        }
    }
    return FileMatch { position, file, score };
}

std::vector<FileMatch> search_chunk(std::span<SharedSummary const> files, std::span<TermSearcher const> terms, TermSearcher const* phrase)
{
    std::vector<FileMatch> matches;
    for (auto const& file : files)
        if (auto match = match_text(file, terms, phrase))
            matches.push_back(std::move(*match));
    return matches;
}

WorkerPlan plan_workers(std::uint64_t text_bytes, std::size_t files, std::size_t processors)
{
    processors = std::max<std::size_t>(processors, 1);
    auto wanted = static_cast<std::size_t>((text_bytes + BYTES_PER_WORKER - 1) / BYTES_PER_WORKER);
    std::size_t limited = std::min(wanted, processors);
    std::size_t workers = std::max<std::size_t>(limited, 1);
    std::size_t chunk = std::max<std::size_t>((files + workers - 1) / workers, 1);
    return { workers, chunk, limited >= 2 };
}

void rank(std::vector<FileMatch>& matches)
{
    if (matches.size() > MAX_HITS) {
        std::nth_element(matches.begin(), matches.begin() + (MAX_HITS - 1), matches.end(), ranks_before);
        matches.resize(MAX_HITS);
    }
    std::sort(matches.begin(), matches.end(), ranks_before);
}

std::vector<SearchHit> run(SearchSnapshot const& snapshot, std::string_view query, std::size_t processors)
{
    auto query_plan = query_terms(query);
    if (query_plan.terms.empty() || !snapshot)
        return {};
    std::vector<TermSearcher> terms;
    terms.reserve(query_plan.terms.size());
    for (auto& term : query_plan.terms)
        terms.emplace_back(std::move(term));
    std::optional<TermSearcher> phrase;
    if (query_plan.phrase)
        phrase.emplace(std::move(*query_plan.phrase));
    TermSearcher const* phrase_searcher = phrase ? &*phrase : nullptr;

    std::span<SharedSummary const> files = *snapshot;
    std::uint64_t total = 0;
    for (auto const& file : files)
        total += file->text_folded.size();
    auto plan = plan_workers(total, files.size(), processors);

    std::vector<FileMatch> matches;
    if (!plan.threaded) {
        matches = search_chunk(files, terms, phrase_searcher);
    } else {
        std::size_t chunks = (files.size() + plan.chunk_size - 1) / plan.chunk_size;
        std::vector<std::vector<FileMatch>> found(chunks);
        std::vector<std::exception_ptr> failures(chunks);
        {
            // Threads of this search's own, not jobs on the blocking pool it runs on: it
            // would wait holding a pool thread for jobs queued behind other blocking work
            // (file reads and writes), and searches holding every thread would wait for ever.
            std::vector<std::jthread> workers;
            workers.reserve(chunks);
            for (std::size_t i = 0; i < chunks; ++i) {
                auto chunk = files.subspan(i * plan.chunk_size, std::min(plan.chunk_size, files.size() - i * plan.chunk_size));
                workers.emplace_back([&, i, chunk] {
                    try {
                        found[i] = search_chunk(chunk, terms, phrase_searcher);
                    } catch (...) {
                        failures[i] = std::current_exception();
                    }
                });
            }
        }
        for (auto const& failure : failures)
            if (failure)
                std::rethrow_exception(failure);
        for (auto& chunk : found)
            std::move(chunk.begin(), chunk.end(), std::back_inserter(matches));
    }

    rank(matches);
    std::vector<SearchHit> hits;
    hits.reserve(matches.size());
    for (auto const& match : matches)
        hits.push_back(make_hit(match, terms));
    return hits;
}

kit::core::Task<SearchAnswer> task(SearchSnapshot snapshot, std::string query)
{
    return kit::core::blocking<std::vector<SearchHit>>([snapshot = std::move(snapshot), query] { return run(snapshot, query); })
        .map([query](std::variant<std::vector<SearchHit>, kit::core::Incomplete> outcome) {
            auto* hits = std::get_if<std::vector<SearchHit>>(&outcome);
            return SearchAnswer { query, hits ? std::move(*hits) : std::vector<SearchHit> {} };
        });
}

std::optional<kit::core::Task<SearchAnswer>> start(SnapshotCache& cache, FileIndex const& index, std::optional<std::string> query)
{
    if (!query || unicode::chars::is_blank(*query))
        return std::nullopt;
    return task(cache.snapshot(index), std::move(*query));
}

}
