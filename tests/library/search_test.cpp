/*
 * Checks the search over file summaries from query to answer. A query is folded into terms and
 * perhaps a phrase, files are matched and scored, the matches are ranked and cut to the best
 * hundred, and each is turned into a hit with a location and a marked snippet. The early tests
 * take these steps one at a time; later ones go through run, with one thread or several, and
 * through start, which takes its files from a cached snapshot of the index. Summaries are built in
 * memory, so no files are read.
 */
#include "library/search.hpp"

#include "library/file_index.hpp"
#include "support/run_task.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace library;
using namespace library::search;

// Builds a summary from lines given one by one, with the folded title and the line starts that the
// search relies on. For a map, keys holds one node key per line, in the same order.
SharedSummary summary(std::string path, std::string title, std::vector<std::string> lines, DocumentKind kind = DocumentKind::Note,
    Time modified = Time {}, std::vector<mindmap::NodeKey> keys = {})
{
    FileSummary file;
    file.path = path;
    file.title = title;
    file.title_folded = fold_for_search(title);
    std::string text;
    for (auto const& line : lines) {
        // Asks whether a line came before, not whether the text is empty, because a first line may
        // itself be empty. The lines "Plan" and "The plan is set" start at 0 and 5; an empty first
        // line still puts the second at 1.
        if (!file.line_starts.empty())
            text += '\n';
        file.line_starts.push_back(static_cast<std::uint32_t>(text.size()));
        text += line;
    }
    file.set_text(text);
    file.line_keys = std::move(keys);
    file.modified = modified;
    file.kind = kind;
    return std::make_shared<FileSummary const>(std::move(file));
}

// Folds terms directly, without the dropping and joining that query_terms does. A term must be one
// that fold_query accepts, as its result is dereferenced at once.
std::vector<find::FindQuery> searchers(std::vector<std::string> terms)
{
    std::vector<find::FindQuery> out;
    for (auto& term : terms)
        out.push_back(*find::fold_query(term));
    return out;
}

std::optional<FileMatch> match(SharedSummary const& file, std::string_view query)
{
    // Prepares the query as a search does. A query without a phrase, such as a single word, passes
    // a null pointer.
    auto plan = query_terms(query);
    return match_text(file, plan.terms, plan.phrase ? &*plan.phrase : nullptr);
}

// The snippet's text with each highlight in brackets.
std::string marked(Snippet const& snippet)
{
    std::string out;
    // The end of the last highlight copied. Highlights must come in order and not overlap, or the
    // unsigned difference below would wrap. "the plan" with the range 4 to 8 becomes "the [plan]".
    std::uint64_t at = 0;
    for (auto const& range : snippet.highlights) {
        out += snippet.text.substr(at, range.start - at) + "[" + snippet.text.substr(range.start, range.end - range.start) + "]";
        at = range.end;
    }
    return out + snippet.text.substr(at);
}

TEST(SearchQueryTerms, KeepsNoTermInsideAnother)
{
    struct Case {
        char const* query;
        // Folded, in order of first appearance, without repeats and without a term that lies
        // inside another. Of "plan planning an" only "planning" stays, since a text that holds it
        // holds the other two as well.
        std::vector<std::string> terms;
        // The whole query, folded, with white space between words as one plain space. It keeps the
        // words dropped from the terms, so "Plan PLAN plan" has one term but a phrase of three
        // words. A query of a single word has none.
        std::optional<std::string> phrase;
    } const cases[] {
        { "plan planning an", { "planning" }, "plan planning an" },
        { "b a b", { "b", "a" }, "b a b" },
        { "Plan PLAN plan", { "plan" }, "plan plan plan" },
        { "an ant", { "ant" }, "an ant" },
        { "  plan  ", { "plan" }, std::nullopt },
        { "plan\xe3\x80\x80set", { "plan", "set" }, "plan set" },
        { "\"Quoted\" #Tag x", { "\"quoted\"", "#tag", "x" }, "\"quoted\" #tag x" },
        { "   ", {}, std::nullopt },
        { "", {}, std::nullopt },
        { "Caf\u00E9 au lait", { "cafe\u0301", "au", "lait" }, "cafe\u0301 au lait" }, // decomposed, as every find compares
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.query);
        auto plan = query_terms(c.query);
        std::vector<std::string> terms;
        for (auto const& term : plan.terms)
            terms.push_back(term.text);
        EXPECT_EQ(terms, c.terms);
        // Compared as optionals, so a missing phrase is not taken for an empty one.
        EXPECT_EQ(plan.phrase ? std::optional(plan.phrase->text) : std::nullopt, c.phrase);
    }
}

TEST(SearchMatchText, ScoresTitleTextWordStartsAndPhrase)
{
    // More occurrences than are counted: the score stops at sixteen, 16 x 2 = 32, plus 10 for the
    // start of a word.
    std::string thirty;
    for (int i = 0; i < 30; ++i)
        thirty += "plan ";
    struct Case {
        char const* name;
        SharedSummary file;
        char const* query;
        // A term in the title gives 40, an occurrence in the text 2, a term that starts a word
        // there 10, and the phrase 60. A title that starts with the first term adds 150; "plan
        // garden" against "Garden plan" adds 100. This bonus needs every term in the title, so
        // "plan set" against the title "Plan" gets 40 + 2 + 10. No value means that some term is
        // in neither title nor text.
        std::optional<std::int64_t> score;
        // Start and length in bytes, not start and end. In "éplan" the accented letter takes two
        // bytes, so the match is at 2 with length 4. A match of the phrase comes before those of
        // single terms, and a match in the title alone has no position.
        std::optional<ByteRange> position;
    } const cases[] {
        // 40 in the title, 2 x 2 occurrences, 10 at the start, 150 as the title's start.
        { "worked example", summary("a.md", "Plan", { "Plan", "The plan is set" }), "Plan", 204, ByteRange { 0, 4 } },
        { "title only", summary("a.md", "Garden plan", { "nothing here" }), "plan garden", 40 + 40 + 100, std::nullopt },
        { "title starts with first term", summary("a.md", "Garden plan", { "" }), "garden plan", 40 + 40 + 150, std::nullopt },
        { "text only", summary("a.md", "Other", { "my plan" }), "plan", 2 + 10, ByteRange { 3, 4 } },
        { "one term not in the title", summary("a.md", "Plan", { "set" }), "plan set", 40 + 2 + 10, ByteRange { 0, 3 } },
        { "missing term", summary("a.md", "Plan", { "plan" }), "plan set", std::nullopt, std::nullopt },
        { "thirty occurrences count sixteen", summary("a.md", "x", { thirty }), "plan", 32 + 10, ByteRange { 0, 4 } },
        { "inside a word", summary("a.md", "x", { "Airplane" }), "plan", 2, ByteRange { 3, 4 } },
        { "after a number sign", summary("a.md", "x", { "a #plan" }), "plan", 12, ByteRange { 3, 4 } },
        { "after a parenthesis", summary("a.md", "x", { "(plan)" }), "plan", 12, ByteRange { 1, 4 } },
        { "after a letter with accent", summary("a.md", "x", { "éplan" }), "plan", 2, ByteRange { 2, 4 } },
        { "earliest first occurrence", summary("a.md", "x", { "plan is set" }), "set plan", 12 + 12, ByteRange { 0, 4 } },
        { "phrase", summary("a.md", "x", { "an ant hill" }), "an ant", 12 + 60, ByteRange { 0, 6 } },
        { "no phrase", summary("a.md", "x", { "ant an" }), "an ant", 12, ByteRange { 0, 3 } },
        { "file without lines", summary("a.md", "Plan", {}), "plan", 40 + 150, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto found = match(c.file, c.query);
        // Stops here when just one side has a score, as both are dereferenced below.
        ASSERT_EQ(found.has_value(), c.score.has_value());
        if (!found)
            continue;
        EXPECT_EQ(found->score, *c.score);
        EXPECT_EQ(found->position, c.position);
    }
}

TEST(SearchPlanWorkers, OneWorkerPerFourMebibytesUpToTheProcessors)
{
    constexpr std::uint64_t MIB = 1024 * 1024;
    struct Case {
        std::uint64_t bytes;
        std::size_t files;
        // 0 counts as one processor; std::thread::hardware_concurrency may return 0 when the
        // number is not known.
        std::size_t processors;
        // Workers, files per chunk, and whether threads are used. Both numbers round up: 10 MiB at
        // 4 MiB each take 3 workers, and 10 files among 3 make chunks of 4. 40 MiB would take 10
        // workers, but 8 processors limit them to 8. Neither number drops to 0, even without
        // files, so dividing by the chunk size always works.
        WorkerPlan expected;
    } const cases[] {
        { 10 * MIB, 30, 8, { 3, 10, true } },
        { 1 * MIB, 30, 8, { 1, 30, false } },
        { 40 * MIB, 5, 8, { 8, 1, true } },
        { 10 * MIB, 10, 8, { 3, 4, true } },
        { 12 * MIB + 1, 10, 8, { 4, 3, true } },
        { 64 * MIB, 100, 2, { 2, 50, true } },
        { 64 * MIB, 100, 1, { 1, 100, false } },
        { 64 * MIB, 100, 0, { 1, 100, false } },
        { 0, 0, 8, { 1, 1, false } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes, " + std::to_string(c.files) + " files");
        EXPECT_EQ(plan_workers(c.bytes, c.files, c.processors), c.expected);
    }
}

TEST(SearchPlanWorkers, FiveFilesOfFortyMebibytesRunFiveChunks)
{
    // Eight workers are planned, but five files of one each make five chunks.
    auto plan = plan_workers(40 * 1024 * 1024, 5, 8);
    // Division rounded up: (5 + 1 - 1) / 1 = 5, so fewer chunks than workers.
    EXPECT_EQ((5 + plan.chunk_size - 1) / plan.chunk_size, 5u);
}

TEST(SearchRank, OrdersByScoreThenTimeThenPath)
{
    auto at = [](int seconds) { return Time {} + std::chrono::seconds(seconds); };
    // The oldest file has the highest score and must still come first, which shows that time only
    // breaks ties. Three files tie on both score and time and are left to the path.
    std::vector<FileMatch> matches {
        { std::nullopt, summary("b.md", "", {}, DocumentKind::Note, at(1)), 10 },
        { std::nullopt, summary("a.md", "", {}, DocumentKind::Note, at(1)), 10 },
        { std::nullopt, summary("c.md", "", {}, DocumentKind::Note, at(2)), 10 },
        { std::nullopt, summary("d.md", "", {}, DocumentKind::Note, at(0)), 20 },
        { std::nullopt, summary("a/b.md", "", {}, DocumentKind::Note, at(1)), 10 },
    };
    rank(matches);
    std::vector<std::string> order;
    for (auto const& m : matches)
        order.push_back(m.file->path.string());
    // Paths compare component by component, so "a/b.md" comes before "a.md" because "a" is less
    // than "a.md". As plain strings they would be the other way round, since "." sorts before "/".
    EXPECT_EQ(order, (std::vector<std::string> { "d.md", "c.md", "a/b.md", "a.md", "b.md" }));
}

TEST(SearchRank, KeepsTheHundredBest)
{
    std::vector<FileMatch> matches;
    // 37 and 250 have no common factor, so the scores are the numbers 0 to 249, each once and out
    // of order: 0, 37, 74 and so on.
    for (int i = 0; i < 250; ++i)
        matches.push_back({ std::nullopt, summary("n" + std::to_string(1000 + i) + ".md", "", {}), (i * 37) % 250 });
    rank(matches);
    ASSERT_EQ(matches.size(), MAX_HITS);
    // The best hundred are 249 down to 150, so this checks both which matches are kept and their
    // order.
    for (std::size_t i = 0; i < matches.size(); ++i)
        EXPECT_EQ(matches[i].score, static_cast<std::int64_t>(249 - i));
}

struct SnippetCase {
    char const* name;
    std::string line;
    std::string query;
    std::string expected; // highlights in brackets
};

// The snippet of the first match of the query in a one-line file.
std::string snippet_of(SnippetCase const& c)
{
    auto file = summary("a.md", "x", { c.line });
    auto found = match(file, c.query);
    // Gives a text that no case expects, so a missing match fails with a readable message instead
    // of an empty dereference.
    if (!found || !found->position)
        return "no match";
    return marked(make_hit(*found, query_terms(c.query).terms).snippet);
}

TEST(SearchSnippet, CutsAroundTheMatchAtWords)
{
    // Seventeen times "lorem ", 102 bytes, which is more than a snippet shows before its match.
    // Five of them remain in the expected text.
    std::string words;
    while (words.size() < 100)
        words += "lorem ";
    // 305 bytes with a space at every tenth byte from 10 on. The expected snippet ends just before
    // the space at byte 110: 4 bytes of "find" and the 106 after it.
    std::string long_line = "find " + std::string(300, 'x');
    for (std::size_t i = 10; i < long_line.size(); i += 10)
        long_line[i] = ' ';
    // An ellipsis stands where text was cut off, leading spaces of the line included. Cuts fall at
    // white space, and the no-break and ideographic spaces count as such. In "planet" the terms
    // "plan" and "net" share a letter, so their highlights become one. A highlight grows to the
    // end of the character it stops in, taking in combining accents and vowel signs. In tables the
    // cells are wrapped in U+2068 and U+2069, which keep each cell's text direction to itself.
    SnippetCase const cases[] {
        { "short line whole", "the plan for the garden this spring and summer ok", "plan", "the [plan] for the garden this spring and summer ok" },
        { "match ten bytes in", "0123456789plan and more", "plan", "0123456789[plan] and more" },
        { "line that begins with spaces", "   the plan", "plan", "…the [plan]" },
        { "context cut forward to a word", words + "plan", "plan",
            "…lorem lorem lorem lorem lorem [plan]" },
        { "no-break space before the match", std::string(40, 'a') + "\xc2\xa0" + "b plan", "plan", "…b [plan]" },
        { "ideographic space before the match", std::string(40, 'a') + "\xe3\x80\x80" + "b plan", "plan", "…b [plan]" },
        { "cut back to white space", long_line, "find",
            "[find]" + long_line.substr(4, 106) + "…" },
        { "tab shown as a space", "a\tplan", "plan", "a [plan]" },
        { "every term marked, touching merged", "plan planet", "plan net", "[plan] [planet]" },
        { "terms marked, not the phrase", "an ant", "an ant", "an [ant]" },
        { "non-ASCII terms", "Die Übersicht über alles", "ÜBER", "Die [Über]sicht [über] alles" },
        { "two-byte controls keep highlights on characters", "a\xc2\x85" "b plan \xc2\x9f plan", "plan", "a b [plan]   [plan]" },
        { "an accent written apart is found and marked whole", "un cafe\u0301 noir", "caf\u00E9", "un [cafe\u0301] noir" },
        { "a word stem is marked to the end of the letter it ends in", "नमस्ते दुनिया", "नमस", "[नमस्ते] दुनिया" },
        { "a stem before a vowel sign", "यह लिखा है", "लिख", "यह [लिखा] है" },
        // Each cell isolated, so right-to-left cells side by side keep the table's order.
        { "a table row keeps its cells left to right", "| \u05E9\u05DC\u05D5\u05DD | plan |", "plan",
            "\u2068\u05E9\u05DC\u05D5\u05DD\u2069 | \u2068[plan]\u2069" },
        { "a table shows the row of the match, without the delimiter row",
            "| \u05D0\u05D7\u05EA | \u05E9\u05EA\u05D9\u05D9\u05DD |\n| --- | --- |\n| alpha | beta |", "\u05E9\u05EA\u05D9\u05D9\u05DD",
            "\u2068\u05D0\u05D7\u05EA\u2069 | \u2068[\u05E9\u05EA\u05D9\u05D9\u05DD]\u2069" },
        { "a later row of a table", "| a | b |\n| --- | --- |\n| alpha | beta |", "beta", "\u2068alpha\u2069 | \u2068[beta]\u2069" },
        { "an escaped bar stays in its cell, an empty cell stays a cell", "| a \\| b |  | plan |", "plan",
            "\u2068a | b\u2069 | \u2068\u2069 | \u2068[plan]\u2069" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(snippet_of(c), c.expected);
    }
}

TEST(SearchSnippet, HighlightsStayOnCharacterBoundariesAfterTwoByteControls)
{
    // Each control is two bytes in the file and one space in the snippet, so "plan" moves from
    // byte 8 to byte 6. A highlight left at 8 to 12 would end in the middle of the last accented
    // letter.
    auto file = summary("a.md", "x", { "\xc2\x80\xc2\x80 é plan é" });
    auto found = match(file, "plan");
    ASSERT_TRUE(found && found->position);
    auto snip = make_hit(*found, searchers({ "plan" })).snippet;
    EXPECT_EQ(snip.text, "   é plan é");
    ASSERT_EQ(snip.highlights.size(), 1u);
    EXPECT_EQ(snip.text.substr(snip.highlights[0].start, snip.highlights[0].end - snip.highlights[0].start), "plan");
}

TEST(SearchHit, LocatesNotesMapsAndTitleMatches)
{
    // parse may give no key, so the text must be a valid one for this dereference.
    auto key = *mindmap::NodeKey::parse("abcdefgh");
    auto note = summary("n.md", "Note", { "first", "  the Plan here" });
    // The first line has a default key and the second the parsed one, so a hit on "Plan" must pick
    // the key by the line it is in.
    auto map = summary("m.tovra", "Map", { "root", "Plan" }, DocumentKind::Map, Time {}, { mindmap::NodeKey {}, key });
    // The query is in the title alone. The text starts with an empty line to show that the snippet
    // comes from the first line with something in it, trimmed of spaces and tabs.
    auto titled = summary("t.md", "Plan", { "", "  \tIntro line", "more" });

    auto found = match(note, "plan");
    ASSERT_TRUE(found);
    auto hit = make_hit(*found, searchers({ "plan" }));
    auto const* range = std::get_if<NoteRange>(&hit.location);
    ASSERT_TRUE(range);
    // Lines count from 0, and the range counts bytes from the start of its line. "Plan" is at 6 to
    // 10 there, though at 12 in the whole text.
    EXPECT_EQ(range->line, 1u);
    EXPECT_EQ(range->start, 6u);
    EXPECT_EQ(range->end, 10u);
    // The matched text is the folded form, not "Plan" as the note writes it.
    EXPECT_EQ(*range->matched, "plan");
    EXPECT_EQ(hit.title, "Note");
    EXPECT_EQ(marked(hit.snippet), "…the [Plan] here");

    found = match(map, "plan");
    ASSERT_TRUE(found);
    hit = make_hit(*found, searchers({ "plan" }));
    ASSERT_TRUE(std::holds_alternative<mindmap::NodeKey>(hit.location));
    EXPECT_EQ(std::get<mindmap::NodeKey>(hit.location), key);
    EXPECT_EQ(hit.kind, DocumentKind::Map);

    found = match(titled, "plan");
    ASSERT_TRUE(found);
    hit = make_hit(*found, searchers({ "plan" }));
    // Without a position in the text there is no place in the note to go to.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(hit.location));
    EXPECT_EQ(marked(hit.snippet), "Intro line");

    found = match(summary("e.md", "Plan", {}), "plan");
    ASSERT_TRUE(found);
    // A file without lines has nothing to show, and a title match must still give a hit with an
    // empty snippet.
    EXPECT_EQ(make_hit(*found, searchers({ "plan" })).snippet, Snippet {});
}

// Wraps the files as the shared, constant list that run takes. They come in by value, so a test
// can go on using its own vector.
SearchSnapshot snapshot_of(std::vector<SharedSummary> files)
{
    return std::make_shared<std::vector<SharedSummary> const>(std::move(files));
}

TEST(SearchRun, GivesTheHundredBestInRankOrder)
{
    std::vector<SharedSummary> files;
    // 101 files with equal scores, n100 to n200, each a second newer than the one before. Newest
    // first puts n200 at the front, and n100, the oldest, is the one cut off.
    for (int i = 0; i < 101; ++i)
        files.push_back(summary("n" + std::to_string(100 + i) + ".md", "x", { "a plan" }, DocumentKind::Note, Time {} + std::chrono::seconds(i)));
    files.push_back(summary("other.md", "x", { "nothing" }));
    auto hits = run(snapshot_of(files), "plan");
    ASSERT_EQ(hits.size(), 100u);
    EXPECT_EQ(hits.front().path, "n200.md");
    EXPECT_EQ(hits.back().path, "n101.md");
    EXPECT_TRUE(run(snapshot_of({}), "plan").empty());
    // A query of white space alone has no terms, and must give no hits rather than match every
    // file.
    EXPECT_TRUE(run(snapshot_of(files), " \t ").empty());
}

TEST(SearchRun, WorkerThreadsGiveTheSameHitsAsOneThread)
{
    // Twelve files of a mebibyte each take three workers on three processors or more.
    std::string filler(1024 * 1024, 'x');
    for (std::size_t i = 100; i < filler.size(); i += 100)
        filler[i] = ' ';
    std::vector<SharedSummary> files;
    // Files 0, 3, 6 and 9 hold the term, so matches are spread over the list and fall into
    // different chunks.
    for (int i = 0; i < 12; ++i)
        files.push_back(summary("n" + std::to_string(10 + i) + ".md", "t", { filler, i % 3 == 0 ? "the plan" : "none" }));
    auto const snapshot = snapshot_of(files);
    // Adds up the folded text, the size from which the plan below is made.
    std::uint64_t total = 0;
    for (auto const& file : files)
        total += file->text_folded.size();
    // One processor gives the run without threads that the others must agree with.
    for (std::size_t processors : { 1u, 2u, 3u, 8u }) {
        SCOPED_TRACE(std::to_string(processors) + " processors");
        // Makes sure that both ways of running are really tried; equal results would prove little
        // if no run used threads.
        EXPECT_EQ(plan_workers(total, files.size(), processors).threaded, processors > 1);
        std::vector<std::string> paths;
        for (auto const& hit : run(snapshot, "plan", processors))
            paths.push_back(hit.path.string());
        // The four score the same and have the same time, so the path alone orders them, whichever
        // worker finishes first.
        EXPECT_EQ(paths, (std::vector<std::string> { "n10.md", "n13.md", "n16.md", "n19.md" }));
    }
}

TEST(SearchStart, StartsNothingForBlankQueriesAndKeepsTheQueryAsGiven)
{
    FileIndex index;
    auto file = summary("/nb/a.md", "A", { "the plan" });
    (void)index.request_loads({ { file->path, DocumentKind::Note, Time {} } });
    // Answers the request for this path with the summary made above, so the index holds one file.
    index.merge(IndexLoad { { file->path }, { file } });
    SnapshotCache cache;

    EXPECT_FALSE(start(cache, index, std::nullopt));
    EXPECT_FALSE(start(cache, index, "   "));
    // The ideographic space alone also counts as a blank query.
    EXPECT_FALSE(start(cache, index, "\xe3\x80\x80"));
    // A blank query must not cost a snapshot either.
    EXPECT_FALSE(cache.has_snapshot());

    auto task = start(cache, index, "  plan  ");
    ASSERT_TRUE(task);
    EXPECT_TRUE(cache.has_snapshot());
    auto answer = test::run_blocking(std::move(*task));
    ASSERT_TRUE(answer);
    // The answer keeps the spaces around the query although the search ignores them, because
    // is_current compares it with the query exactly as shown.
    EXPECT_EQ(answer->query, "  plan  ");
    ASSERT_EQ(answer->hits.size(), 1u);
    EXPECT_EQ(answer->hits[0].path, "/nb/a.md");

    // The same query found a hit in this index above. With the second argument set, an answer
    // still arrives, with its query but without hits, so a caller can tell which search it belongs
    // to.
    auto failed = test::run_blocking(search::task(cache.snapshot(index), "plan"), true);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->query, "plan");
    EXPECT_TRUE(failed->hits.empty());
}

TEST(SearchAnswer, IsCurrentOnlyForTheQueryShownNow)
{
    // Nothing is trimmed or folded in this comparison. One space less, another case or one more
    // letter makes the answer out of date, and so does having no query at all.
    SearchAnswer answer { "  plan ", {} };
    EXPECT_TRUE(answer.is_current("  plan "));
    EXPECT_FALSE(answer.is_current("  plan"));
    EXPECT_FALSE(answer.is_current("Plan"));
    EXPECT_FALSE(answer.is_current("  plan s"));
    EXPECT_FALSE(answer.is_current(std::nullopt));
}

TEST(SearchStart, ReusesTheSnapshotUntilDropped)
{
    FileIndex index;
    SnapshotCache cache;
    // Compares addresses, since a newly built list with equal contents would not show that the
    // snapshot was reused.
    auto const* first = cache.snapshot(index).get();
    EXPECT_EQ(cache.snapshot(index).get(), first);
    auto file = summary("/nb/a.md", "A", { "plan" });
    (void)index.request_loads({ { file->path, DocumentKind::Note, Time {} } });
    index.merge(IndexLoad { { file->path }, { file } });
    // The snapshot was taken while the index was empty and does not follow the merge. Whoever
    // changes the index must drop it before a search can see the new file.
    EXPECT_TRUE(cache.snapshot(index)->empty());
    cache.drop();
    EXPECT_EQ(cache.snapshot(index)->size(), 1u);
}

}
