#pragma once

#include "find/match.hpp"
#include "library/index.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace library {
class FileIndex;
}

// The full-text search across the open notebooks. It reads only the index, so a
// search opens no file: every word of the query must be in a file's title or text.
namespace library::search {

// Every summary of the index when the search started; shared, so a summary the index
// replaces meanwhile lives as long as a search holds it.
using SearchSnapshot = std::shared_ptr<std::vector<SharedSummary> const>;

SearchSnapshot make_snapshot(FileIndex const& index);

// The snapshot the application keeps from the first search after an index change
// until the next change.
class SnapshotCache {
public:
    SearchSnapshot const& snapshot(FileIndex const& index);
    // Called whenever the index changes.
    void drop() { m_snapshot.reset(); }
    bool has_snapshot() const { return m_snapshot != nullptr; }

private:
    SearchSnapshot m_snapshot;
};

// The terms every file must contain (none inside another) and the phrase of a query
// of two words or more.
// Each is folded as every find folds (see `find::FindQuery`).
struct QueryTerms {
    std::vector<find::FindQuery> terms;
    std::optional<find::FindQuery> phrase;
};
QueryTerms query_terms(std::string_view query);

struct ByteRange {
    std::uint64_t offset { 0 };
    std::uint64_t length { 0 };

    bool operator==(ByteRange const&) const = default;
};

struct FileMatch {
    // In `text_folded`; none when every term was in the title only.
    std::optional<ByteRange> position;
    SharedSummary file;
    std::int64_t score { 0 };
};

std::optional<FileMatch> match_text(SharedSummary const& file, std::span<find::FindQuery const> terms, find::FindQuery const* phrase);
std::vector<FileMatch> search_chunk(std::span<SharedSummary const> files, std::span<find::FindQuery const> terms, find::FindQuery const* phrase);

// How many workers a search runs and how many files each takes: one per 4 MiB of
// text, at most one per processor; fewer than two means the calling thread alone.
struct WorkerPlan {
    std::size_t workers { 1 };
    std::size_t chunk_size { 1 };
    bool threaded { false };

    bool operator==(WorkerPlan const&) const = default;
};
WorkerPlan plan_workers(std::uint64_t text_bytes, std::size_t files, std::size_t processors);

inline constexpr std::size_t MAX_HITS = 100;

// Higher scores first, then the more recently modified, then by path; only the best
// `MAX_HITS` are kept.
void rank(std::vector<FileMatch>& matches);

struct HighlightRange {
    std::uint64_t start { 0 };
    std::uint64_t end { 0 };

    bool operator==(HighlightRange const&) const = default;
};

struct Snippet {
    std::string text;
    // Byte ranges of `text`, ascending, merged where they overlap or touch.
    std::vector<HighlightRange> highlights;

    bool operator==(Snippet const&) const = default;
};

// Where a hit lies, for opening the file at it.
struct NoteRange {
    std::uint64_t line { 0 };
    std::uint64_t start { 0 };
    std::uint64_t end { 0 };
    // The matched bytes of the folded text, so the opener can check they are still there.
    std::shared_ptr<std::string const> matched;
};
using HitLocation = std::variant<std::monostate, NoteRange, mindmap::NodeKey>;

struct SearchHit {
    Path path;
    std::string title;
    DocumentKind kind { DocumentKind::Note };
    HitLocation location;
    Snippet snippet;
};

// Every occurrence of every term in `stretch`, term by term, each shifted by `shift`.
void term_matches(std::string_view stretch, std::span<find::FindQuery const> terms, std::uint64_t shift, std::vector<HighlightRange>& out);

// One line's piece around the match at `match_offset`, with the terms marked; every
// offset is a byte offset into the file's text.
Snippet snippet(FileSummary const& file, std::uint64_t line_start, std::uint64_t line_end, std::uint64_t match_offset, std::uint64_t match_length,
    std::span<find::FindQuery const> terms);

SearchHit make_hit(FileMatch const& match, std::span<find::FindQuery const> terms);

// The best hits in rank order, with workers planned for `processors`. Blocking; may
// throw when a worker cannot be started.
std::vector<SearchHit> run(SearchSnapshot const& snapshot, std::string_view query, std::size_t processors = std::thread::hardware_concurrency());

// What a search hands back: the query exactly as it was given, so the receiver can
// drop the hits of a query that is no longer the palette's.
struct SearchAnswer {
    std::string query;
    std::vector<SearchHit> hits; // empty when the search failed

    // Searches are never cancelled, so answers come back for queries typed over since:
    // the hits are wanted only while the palette shows, in a notebook-search mode
    // (none when it does not), byte for byte the query they were found for.
    bool is_current(std::optional<std::string_view> shown_query) const { return shown_query && *shown_query == query; }
};

// `run` on the blocking pool; a job that fails or never runs answers with no hits.
kit::core::Task<SearchAnswer> task(SearchSnapshot snapshot, std::string query);

// The search for a palette's query, or none for no query or one of white space only.
std::optional<kit::core::Task<SearchAnswer>> start(SnapshotCache& cache, FileIndex const& index, std::optional<std::string> query);

}
