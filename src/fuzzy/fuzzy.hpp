#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The fuzzy matcher of the palette and of every picker that chooses by name.
namespace fuzzy {

// The query as characters, decoded once per filtering.
std::u32string query_chars(std::string_view text);

// How closely a label holds the query: its letters found in order, the name's start
// typed, or the whole name typed. Matches rank by it first, then by their score, so
// "rel note" puts "Rel note" above "Rel note 2" and both above "Related notes".
enum class Closeness : std::uint8_t { Scattered, Start, Whole };

struct Score {
    bool matched { false };
    // Meaningful only when matched; may be negative.
    std::int32_t score { 0 };
    Closeness closeness { Closeness::Scattered };

    // The rule every list ranked by a query follows: the closer match first, then the
    // higher score.
    bool ranks_above(Score const& other) const;
};

// A greedy subsequence match of the query in the label: hits at word starts and
// runs of adjacent hits score, skipped characters cost. Characters compare as the
// finds compare them: decomposed, so canonically equal forms match alike; a query
// without accents passes over the label's accents ("cafe" finds "café"); controls
// that nothing draws are skipped. Case is the callers': they lower-case both sides. With `then`, the label reads on after a
// space with it (a name, then its folder), so the query may go on into it; a query that
// does is no start or whole of the label.
Score fuzzy_score(std::u32string_view query, std::string_view label, std::string_view then = {});

struct FuzzyMatch {
    Score score;
    std::size_t index { 0 };
};

// Orders matches best first (`Score::ranks_above`), keeping the candidates' order among
// equal ones. Every list ranked by a query (the palette, the document choosers, the
// pickers of notes, nodes, journals and slash commands) is ordered here.
void sort_matches(std::vector<FuzzyMatch>& matches);

struct FilterEntry {
    std::string title;
    // What the query is matched against: the title in lower case.
    std::string key;
    // The text shown beside the title that tells entries of one title apart (a
    // document's folder); the query matches it too, lower-cased in `label_key`, alone
    // or after the key.
    std::string label {};
    std::string label_key {};
    std::uint8_t kind { 0 }; // of a document: 0 a map, 1 a note, 2 a note shown as a board
    // A document with unsaved changes: its row shows the dot.
    bool unsaved { false };
};

struct FilterRow {
    enum class Kind : std::uint8_t { Item, Query };
    Kind kind { Kind::Item };
    // The entry's index, for an Item row.
    std::size_t entry { 0 };

    static FilterRow item(std::size_t entry) { return { Kind::Item, entry }; }
    static FilterRow query() { return { Kind::Query, 0 }; }
    bool operator==(FilterRow const&) const = default;
};

// A picker's list: its candidates, shared read-only, and what it shows of them.
struct FilterList {
    std::string query;
    std::vector<FilterRow> rows;
    std::shared_ptr<std::vector<FilterEntry> const> entries;
    std::size_t selected { 0 };
};

// Filters the entries by the query, best first, and offers the typed text as a
// row of its own when no entry's key is exactly that text.
void rank_matches(FilterList& list, std::string_view query);

}
