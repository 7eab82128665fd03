// Every find of the program (in a note's page, in its Markdown source, in a map, and
// across the notebooks) counts the same matches for the same words, and canonically
// equal texts give them the same results.

#include "library/search.hpp"
#include "mindmap/editor/editor.hpp"
#include "mindmap/layout/fake_measurer.hpp"
#include "note/pane_driver.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using note::FindMessage;
using pane::NoteMessage;
using pane::Tag;

void find_in_note(note::doc::Doc& doc, note::doc::DocView& view, FindMessage::Kind kind, std::string query = {})
{
    NoteMessage m { Tag::Find };
    m.find = { kind, std::move(query) };
    pane::send(doc, view, std::move(m));
}

std::size_t note_matches(std::string const& text, std::string const& query, bool source)
{
    auto [doc, view] = pane::open(text + "\n");
    if (source) {
        pane::send(doc, view, NoteMessage::show_as(note::doc::NoteView::Source));
        EXPECT_TRUE(doc.mode.is_source());
    }
    find_in_note(doc, view, FindMessage::Kind::Open);
    find_in_note(doc, view, FindMessage::Kind::QueryChanged, query);
    return view.find.text.matches.size();
}

std::size_t map_matches(std::string const& text, std::string const& query)
{
    mindmap::editor::MapEditor editor(mindmap::Map::from_main_topic(text), std::nullopt, std::nullopt, std::make_shared<test::FakeMeasurer>());
    (void)editor.find({ mindmap::editor::FindEvent::Open {} });
    (void)editor.find({ mindmap::editor::FindEvent::Query { query } });
    return editor.find_bar.matches.size();
}

// The marked words of the notebook search's hit, none when the file is not found.
std::size_t notebook_matches(std::string const& text, std::string const& query)
{
    library::FileSummary file;
    file.path = "a.md";
    file.title = "x";
    file.title_folded = library::fold_for_search(file.title);
    file.line_starts = { 0 };
    file.set_text(text);
    auto snapshot = std::make_shared<std::vector<library::SharedSummary> const>(
        std::vector<library::SharedSummary> { std::make_shared<library::FileSummary const>(std::move(file)) });
    auto hits = library::search::run(snapshot, query, 1);
    return hits.empty() ? 0 : hits.front().snippet.highlights.size();
}

TEST(EveryFind, CountsTheSameMatchesForCanonicallyEqualTexts)
{
    struct Case {
        char const* query;
        std::vector<std::string> texts; // canonically equal
        std::size_t matches;
    } const cases[] {
        // A word stem is found where the text goes on with a virama or a vowel sign.
        { "नमस", { "नमस्ते दुनिया लिखा" }, 1 },
        { "लिख", { "नमस्ते दुनिया लिखा" }, 1 },
        { "नमस्ते", { "नमस्ते दुनिया लिखा" }, 1 },
        { "नमस", { "नमस्ते नमस नमस्कार" }, 3 },
        { "लिखो", { "नमस्ते दुनिया लिखा" }, 0 },
        // An accent written as one character or as a combining mark.
        { "cafe", { "un caf\u00E9 noir", "un cafe\u0301 noir" }, 1 },
        { "caf\u00E9", { "un caf\u00E9 noir", "un cafe\u0301 noir" }, 1 },
        { "cafe\u0301", { "un caf\u00E9 noir", "un cafe\u0301 noir" }, 1 },
        { "CAF\u00C9", { "un caf\u00E9 noir", "un cafe\u0301 noir" }, 1 },
        { "caf", { "un caf\u00E9 noir", "un cafe\u0301 noir" }, 1 },
        { "cafes", { "un caf\u00E9 noir", "un cafe\u0301 noir" }, 0 },
        // Two marks on one letter, in either order and either composition.
        { "\u1EB9\u0301", { "e\u0323\u0301", "e\u0301\u0323", "\u1EB9\u0301", "\u00E9\u0323" }, 1 },
        { "\u00E9", { "e\u0323\u0301", "e\u0301\u0323", "\u1EB9\u0301", "\u00E9\u0323" }, 0 },
        // A Hangul syllable written whole or in its parts.
        { "\uD55C", { "\uD55C\uAE00", "\u1112\u1161\u11AB\u1100\u1173\u11AF" }, 1 },
        { "\uD558", { "\uD55C\uAE00", "\u1112\u1161\u11AB\u1100\u1173\u11AF" }, 0 },
    };
    for (auto const& c : cases) {
        for (auto const& text : c.texts) {
            SCOPED_TRACE(std::string(c.query) + " in " + text);
            EXPECT_EQ(note_matches(text, c.query, false), c.matches) << "note";
            EXPECT_EQ(note_matches(text, c.query, true), c.matches) << "source";
            EXPECT_EQ(map_matches(text, c.query), c.matches > 0 ? 1u : 0u) << "map";
            EXPECT_EQ(notebook_matches(text, c.query), c.matches) << "notebook";
        }
    }
}

}
