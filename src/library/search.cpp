/*
 * Finds the files that contain every term of a query and returns the best as ranked hits. A query
 * goes from the start function into a blocking job, where it is folded into terms, the files are
 * split among workers, each file is scored, and the best are sorted and turned into hits. All of
 * this reads a shared, constant snapshot of the index, so the workers need no locks and the index
 * may change meanwhile. The snapshot is cached between searches and has to be dropped on an index
 * change, or later searches keep seeing the old files.
 */
#include "library/search.hpp"

#include "kit/core/task.hpp"
#include "library/file_index.hpp"
#include "settings/settings.hpp"
#include "unicode/chars.hpp"

#include <algorithm>
#include <exception>
#include <thread>

namespace library::search {

namespace {

constexpr std::uint64_t BYTES_PER_WORKER = 4 * 1024 * 1024;
// Counting a very frequent word stops here, so it costs no more than this many searches.
constexpr std::size_t COUNTED_OCCURRENCES = 16;

// Repeats in the text bring at most 16 * 2 = 32 points a term, less than the 40 for a title hit;
// with the word-start bonus, text alone can reach 42.
constexpr std::int64_t IN_TITLE = 40;
constexpr std::int64_t PER_OCCURRENCE = 2;
constexpr std::int64_t AT_WORD_START = 10;
constexpr std::int64_t ALL_IN_TITLE = 100;
constexpr std::int64_t TITLE_BEGINS_WITH_FIRST_TERM = 150;
constexpr std::int64_t PHRASE = 60;

bool at_word_start(std::string_view text, std::size_t offset)
{
    // Offset 0 is tested first because there is no character before it to look at.
    return offset == 0 || !unicode::chars::is_alphanumeric(unicode::chars::before(text, offset));
}

bool ranks_before(FileMatch const& a, FileMatch const& b)
{
    if (a.score != b.score)
        return a.score > b.score;
    if (a.file->modified != b.file->modified)
        return a.file->modified > b.file->modified;
    // The path settles what score and time leave equal, so the order does not depend on how the
    // files were listed.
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
    // The index is read only when no snapshot is held; otherwise the argument has no effect.
    if (!m_snapshot)
        m_snapshot = make_snapshot(index);
    return m_snapshot;
}

QueryTerms query_terms(std::string_view query)
{
    auto words = unicode::chars::words(query);
    QueryTerms out;
    auto contains = [](find::FindQuery const& outer, find::FindQuery const& inner) { return outer.text.find(inner.text) != std::string::npos; };
    std::string phrase;
    for (auto word : words) {
        auto term = *find::fold_query(word);
        if (!phrase.empty())
            phrase += ' ';
        // The phrase takes every word, even one dropped from the terms below: "car cart" searches
        // for the term "cart" and the phrase "car cart".
        phrase += term.text;
        if (std::any_of(out.terms.begin(), out.terms.end(), [&](auto const& kept) { return contains(kept, term); }))
            continue;
        // A file with the longer term has the shorter one too, so the shorter would add nothing
        // but extra points. "cart car" drops "car" in the test above, "car cart" drops it here; a
        // repeated word goes the same way.
        std::erase_if(out.terms, [&](auto const& kept) { return contains(term, kept); });
        out.terms.push_back(std::move(term));
    }
    if (words.size() >= 2)
        out.phrase = find::fold_query(phrase);
    return out;
}

std::optional<FileMatch> match_text(SharedSummary const& file, std::span<find::FindQuery const> terms, find::FindQuery const* phrase)
{
    std::string_view const text = file->text_folded;
    std::string_view const title = file->title_folded;
    auto first_in = [](find::FindQuery const& term, std::string_view in) {
        auto found = find::find_matches(term, in, 1);
        return found.empty() ? std::nullopt : std::optional(found.front());
    };
    std::int64_t score = 0;
    bool all_in_title = true;
    std::optional<ByteRange> position;
    for (auto const& term : terms) {
        bool in_title = first_in(term, title).has_value();
        auto found = find::find_matches(term, text, COUNTED_OCCURRENCES);
        // One term found in neither title nor text rules the file out, whatever the others scored.
        if (!in_title && found.empty())
            return std::nullopt;
        if (in_title)
            score += IN_TITLE;
        else
            all_in_title = false;
        if (found.empty())
            continue;
        auto const [first, end] = found.front();
        score += PER_OCCURRENCE * static_cast<std::int64_t>(found.size());
        if (at_word_start(text, first))
            score += AT_WORD_START;
        // Keeps the earliest place among the terms' first occurrences, whatever order the terms
        // come in.
        if (!position || first < position->offset)
            position = ByteRange { first, end - first };
    }
    if (all_in_title) {
        // Needs at least one term, which run makes sure of. The first term is the first one kept:
        // "car my cart" leaves "my" and "cart", so "my" must begin the title. One term that begins
        // the title and stands twice in the text, first at a word start, scores 40 + 4 + 10 + 150
        // = 204.
        auto begins = first_in(terms.front(), title);
        score += begins && begins->first == 0 ? TITLE_BEGINS_WITH_FIRST_TERM : ALL_IN_TITLE;
    }
    if (phrase) {
        if (auto found = first_in(*phrase, text)) {
            score += PHRASE;
            // The phrase's place replaces that of the single terms, so the hit leads to where the
            // words stand together. A missing phrase costs the bonus but does not rule the file
            // out.
            position = ByteRange { found->first, found->second - found->first };
        }
    }
    return FileMatch { position, file, score };
}

std::vector<FileMatch> search_chunk(std::span<SharedSummary const> files, std::span<find::FindQuery const> terms, find::FindQuery const* phrase)
{
    std::vector<FileMatch> matches;
    for (auto const& file : files)
        if (auto match = match_text(file, terms, phrase))
            matches.push_back(std::move(*match));
    return matches;
}

WorkerPlan plan_workers(std::uint64_t text_bytes, std::size_t files, std::size_t processors)
{
    // The standard lets hardware_concurrency return 0 when the number is unknown.
    processors = std::max<std::size_t>(processors, 1);
    auto wanted = static_cast<std::size_t>((text_bytes + BYTES_PER_WORKER - 1) / BYTES_PER_WORKER);
    std::size_t limited = std::min(wanted, processors);
    std::size_t workers = std::max<std::size_t>(limited, 1);
    // Both divisions round up. 10 MiB of text in 100 files with 8 processors gives 3 workers and
    // chunks of 34, 34 and 32 files. The lower bound of 1 keeps the chunk size usable as a divisor
    // when there are no files.
    std::size_t chunk = std::max<std::size_t>((files + workers - 1) / workers, 1);
    return { workers, chunk, limited >= 2 };
}

void rank(std::vector<FileMatch>& matches)
{
    if (matches.size() > MAX_HITS) {
        // Brings the best MAX_HITS to the front in no particular order, so the full sort below
        // handles those alone.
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
    std::vector<find::FindQuery> const& terms = query_plan.terms;
    find::FindQuery const* phrase_searcher = query_plan.phrase ? &*query_plan.phrase : nullptr;

    std::span<SharedSummary const> files = *snapshot;
    std::uint64_t total = 0;
    for (auto const& file : files)
        total += file->text_folded.size();
    auto plan = plan_workers(total, files.size(), processors);

    std::vector<FileMatch> matches;
    if (!plan.threaded) {
        matches = search_chunk(files, terms, phrase_searcher);
    } else {
        // Can be fewer than the planned workers: 5 files for 4 workers make chunks of 2, hence 3
        // threads.
        std::size_t chunks = (files.size() + plan.chunk_size - 1) / plan.chunk_size;
        // Each worker writes only to its own slot, and the vectors are not resized while threads
        // run, so no lock is needed. They are declared outside the block below because its end
        // joins the threads that write to them.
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
                // The index and chunk are copied because they belong to one pass of the loop,
                // which may be over before the thread reads them.
                workers.emplace_back([&, i, chunk] {
                    try {
                        found[i] = search_chunk(chunk, terms, phrase_searcher);
                    } catch (...) {
                        // An exception leaving a thread's function would end the program, so it is
                        // carried over and thrown again on the calling thread after the join.
                        failures[i] = std::current_exception();
                    }
                });
            }
        }
        for (auto const& failure : failures)
            if (failure)
                std::rethrow_exception(failure);
        // Joined in chunk order, which gives the same list as a search without threads.
        for (auto& chunk : found)
            std::move(chunk.begin(), chunk.end(), std::back_inserter(matches));
    }

    rank(matches);
    std::vector<SearchHit> hits;
    hits.reserve(matches.size());
    // Hits are built after ranking, so snippets are made for at most MAX_HITS files.
    for (auto const& match : matches)
        hits.push_back(make_hit(match, terms));
    return hits;
}

kit::core::Task<SearchAnswer> task(SearchSnapshot snapshot, std::string query)
{
    return kit::core::blocking<std::vector<SearchHit>>([snapshot = std::move(snapshot), query] { return run(snapshot, query); })
        .map([query](std::variant<std::vector<SearchHit>, kit::core::Incomplete> outcome) {
            // An incomplete job gives a null pointer here and so an empty list, which the receiver
            // cannot tell from a search without matches.
            auto* hits = std::get_if<std::vector<SearchHit>>(&outcome);
            return SearchAnswer { query, hits ? std::move(*hits) : std::vector<SearchHit> {} };
        });
}

std::optional<kit::core::Task<SearchAnswer>> start(SnapshotCache& cache, FileIndex const& index, std::optional<std::string> query)
{
    if (!query || unicode::chars::is_blank(*query))
        return std::nullopt;
    // The task takes its own share of the snapshot, so the cache may be dropped while the search
    // runs.
    return task(cache.snapshot(index), std::move(*query));
}

}
