// Every picker, name search and filter matches names by the finds' rule: a query
// without accents finds a name with them, written composed or decomposed, and one with
// accents only the names that carry them. One row per place that takes a query.

#include "app/command_palette/model/entries.hpp"
#include "app/command_palette/model/model.hpp"
#include "app/keys/shortcuts_view.hpp"
#include "app/node_links/node_links.hpp"
#include "app/sidebar/fixture.hpp"
#include "app/sidebar/model/search.hpp"
#include "app/todos/lists.hpp"
#include "fuzzy/fuzzy.hpp"
#include "keymap/keymap.hpp"
#include "library/search.hpp"
#include "mindmap/editor/editor_fixture.hpp"
#include "mindmap/editor/message.hpp"
#include "note/find.hpp"
#include "note/pane_driver.hpp"
#include "note/doc/menus.hpp"
#include "unicode/case.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;
using mindmap::editor::MapMessage;
using mindmap::editor::PickerEvent;

// The names every place holds, as a person would have written them.
std::string const COMPOSED = "R\u00E9sum\u00E9 nfc";
// Each accent here is a plain e followed by U+0301, where COMPOSED has the single character
// U+00E9. The two look alike but differ in bytes, so a query in one spelling has to be matched
// with a name in the other.
std::string const DECOMPOSED = "Re\u0301sume\u0301 nfd";
// Without accents: found by "resume" and left out when the query carries accents.
std::string const PLAIN = "resume plain";
// No "resume" query may find this one, so a place that lets every name through fails the
// comparison.
std::string const CAFE = "caf\u00E9 au lait";
// Expected results are written in this order, and in_order sorts by it.
Names const NAMES { COMPOSED, DECOMPOSED, PLAIN, CAFE };

// The names a picker's list shows, best first, its own query row aside.
Names picked(fuzzy::FilterList const& list)
{
    // A row holds only the position of its entry, so the title is read back from the list's
    // entries.
    Names out;
    for (auto const& row : list.rows)
        if (row.kind == fuzzy::FilterRow::Kind::Item)
            out.push_back((*list.entries)[row.entry].title);
    return out;
}

// What was found, in the order of the names given.
Names in_order(Names const& names, Names found)
{
    // Sorts by position in the names given. Nothing is removed: a name found twice stays twice and
    // fails the comparison, and a name that was never given sorts last.
    std::sort(found.begin(), found.end(), [&](auto const& a, auto const& b) {
        return std::find(names.begin(), names.end(), a) < std::find(names.begin(), names.end(), b);
    });
    return found;
}

// Each picker that ranks names, over the names given in their order: what it shows
// for the query, best first.
using Ranking = std::function<Names(Names const&, std::string const&)>;

// Builds a map with one child of Main per name, opens the picker through the Connect command and
// types the query into it. The names go into the JSON as they are, so they must hold no quote or
// backslash.
Names connect_picker(Names const& names, std::string const& query)
{
    std::string map = R"({"version":1,"nodes":[{"id":"00000001","text":"Main"})";
    // Ids are 10 + i padded to eight digits: 00000010 for the first name, 00000011 for the second,
    // clear of Main's 00000001. The doubled braces are fmt's escape for a literal brace.
    for (std::size_t i = 0; i < names.size(); ++i)
        map += fmt::format(R"(,{{"id":"{:08}","parent":"00000001","text":"{}"}})", 10 + i, names[i]);
    // Closes the nodes array and the object that the first string left open.
    test::EditorFixture f(map + "]}");
    // Main has to be selected before Connect is sent, as the command itself names no node.
    f.editor.select_only(f.id_of("Main"));
    (void)f.editor.update({ MapMessage::Command { command::Command::of(command::Kind::Connect) } });
    (void)f.editor.update({ MapMessage::Picker { { PickerEvent::Query { query } } } });
    // A picker that did not open gives an empty list. Each query in these tests expects at least
    // one name, so that shows up as a failed comparison.
    return f.editor.picker ? picked(f.editor.picker->list) : Names {};
}

// The entries shared by the two link pickers, in the order of the names. Lower-casing takes no
// accent away, so finding "Résumé" by "resume" depends on the matching and not on the text
// prepared here.
std::shared_ptr<std::vector<fuzzy::FilterEntry> const> note_entries(Names const& names)
{
    auto entries = std::make_shared<std::vector<fuzzy::FilterEntry>>();
    for (auto const& name : names)
        entries->push_back(app::node_links::filter_entry({ name, "Notes", unicode::to_lower(name), 1 }));
    return entries;
}

// Opens the picker on the node Main of the fixture's own map; the names are the notes offered, not
// nodes.
Names link_to_note_picker(Names const& names, std::string const& query)
{
    test::EditorFixture f;
    // The same names in the same order as the entries, so a link and its entry share one index.
    auto links = std::make_shared<std::vector<std::string> const>(names);
    (void)f.editor.open_link_picker(f.id_of("Main"), note_entries(names), links);
    (void)f.editor.update({ MapMessage::Picker { { PickerEvent::Query { query } } } });
    return f.editor.picker ? picked(f.editor.picker->list) : Names {};
}

// Needs no editor: it fills a list and calls the ranking itself, so it checks rank_matches without
// any picker state around it.
Names note_link_picker(Names const& names, std::string const& query)
{
    fuzzy::FilterList list;
    list.entries = note_entries(names);
    fuzzy::rank_matches(list, query);
    return picked(list);
}

// The palette in a mode over the names as documents, or, for the journal folder
// picker, as folders of the notebook.
Names palette_in(app::command_palette::PaletteMode::Tag mode, Names const& names, std::string const& query)
{
    using namespace app::command_palette;
    // The notebook lists no files. The entries are made by hand below, with paths under its folder
    // /n.
    std::vector<app::indexes::SharedNotebook> notebooks { fixture::notebook("/n", {}) };
    std::vector<PaletteEntry> entries;
    // In the journal folder mode "Plan" becomes the folder /n/Plan; in any other mode it becomes
    // the note /n/Plan.md with the title "Plan".
    for (auto const& name : names) {
        if (mode == PaletteMode::Tag::PickJournalFolder)
            entries.push_back(folder_entry(notebooks, "/n/" + name));
        else
            entries.push_back(document_entry(notebooks, [](auto const&) { return false; }, "/n/" + name + ".md", library::DocumentKind::Note, name));
    }
    auto palette = make_palette(PaletteMode::of(mode), std::move(entries));
    filter(palette, query);
    Names out;
    // Rows are positions in the palette's own entries. The local vector was moved into the palette
    // and must not be read here.
    for (auto row : palette.rows)
        out.push_back(palette.entries[row].title);
    return out;
}

// Fixes the mode, so that the palette fits the tables of rankings. The mode is captured by value
// because the function outlives this call.
Ranking palette_in(app::command_palette::PaletteMode::Tag mode)
{
    return [mode](Names const& names, std::string const& query) { return palette_in(mode, names, query); };
}

// A place that takes a query: what it finds among the names given.
using Filter = std::function<Names(Names const&, std::string const&)>;

// Turns a ranking into a filter by putting its answer back in the order of the names. With My
// plan, Plans, Plan given, a ranking of Plan, Plans, My plan comes back as My plan, Plans, Plan,
// so the test checks what was found and not how it ranks.
Filter on_names(Ranking ranking)
{
    return [ranking](Names const& names, std::string const& query) { return in_order(names, ranking(names, query)); };
}

Names tag_menu(Names const& names, std::string const& query)
{
    note::doc::TagMenu menu;
    // The menu knows the tags in the order of names, which is why row.tag can index names below.
    menu.known = std::make_shared<std::vector<std::string> const>(names);
    note::doc::filter_tags(menu, query);
    Names out;
    for (auto const& row : menu.rows)
        if (row.kind == note::doc::TagRow::Kind::Known)
            out.push_back(names[row.tag]);
    return in_order(names, out);
}

Names notebook_search(Names const& names, std::string const& query)
{
    // The query is split once for all names. The phrase is optional and goes to match_text as a
    // pointer, null when there is none.
    auto plan = library::search::query_terms(query);
    Names out;
    for (auto const& name : names) {
        library::FileSummary file;
        file.path = "/n/" + name + ".md";
        file.title = name;
        // The summary is put together by hand, so its folded title has to be filled in here too,
        // with the library's own folding.
        file.title_folded = library::fold_for_search(name);
        file.set_text("# " + name);
        auto summary = std::make_shared<library::FileSummary const>(std::move(file));
        if (library::search::match_text(summary, plan.terms, plan.phrase ? &*plan.phrase : nullptr))
            out.push_back(name);
    }
    return out;
}

app::indexes::LibraryModel library_of_names(Names const& names)
{
    std::vector<library::TreeEntry> files;
    for (auto const& name : names)
        files.push_back(fixture::file("/n/" + name + ".md"));
    return app::indexes::LibraryModel::of({ fixture::notebook("/n", std::move(files)) });
}

Names sidebar_names(Names const& names, std::string const& query)
{
    auto library = library_of_names(names);
    app::indexes::TodoIndex todos;
    Names out;
    for (auto const* file : app::sidebar::file_matches(library, todos, app::sidebar::search_text(query), std::nullopt, settings::SortOrder::Name))
        out.push_back(file->path.stem().string());
    return in_order(names, out);
}

app::indexes::TodoIndex todos_named(Names const& names)
{
    app::indexes::TodoIndex index;
    std::size_t i = 0;
    for (auto const& name : names)
        fixture::set_file(index, fmt::format("/n/note {}.md", i++), { fixture::todo(name, 1) });
    return index;
}

// Takes matches one at a time until next() has none left. They are not sorted afterwards, so the
// comparison also holds the matcher to the order of the files.
Names sidebar_todos(Names const& names, std::string const& query)
{
    auto index = todos_named(names);
    app::sidebar::TodoMatcher matcher(index, app::sidebar::search_text(query), std::nullopt);
    Names out;
    while (auto match = matcher.next())
        out.push_back(match->todo->text);
    return out;
}

Names todos_view(Names const& names, std::string const& query)
{
    auto index = todos_named(names);
    app::todos::Notebooks notebooks { { "Notes", "/n" } };
    auto const filter = app::todos::parse_filter(query, std::nullopt);
    app::todos::GroupWalk walk { .index = index, .notebooks = notebooks, .filter = filter, .scope = std::nullopt, .completed = false };
    Names out;
    while (auto group = app::todos::next_group(walk))
        for (auto const* todo : group->todos)
            out.push_back(todo->text);
    return out;
}

// Each name is passed as an action's title, with no action and no shown keys, so the title is what
// the query has to match.
Names shortcuts_filter(Names const& names, std::string const& query)
{
    auto const keymap = keymap::current();
    Names out;
    for (auto const& name : names)
        if (app::keys::shortcut_matches(app::sidebar::search_text(query), name, keymap::Action::none(), *keymap, {}))
            out.push_back(name);
    return out;
}

// The nodes of a map named so, that the map's find bar steps through.
Names map_find(Names const& names, std::string const& query)
{
    // The same layout as in connect_picker: Main with one child per name, ids counted from 10.
    std::string map = R"({"version":1,"nodes":[{"id":"00000001","text":"Main"})";
    for (std::size_t i = 0; i < names.size(); ++i)
        map += fmt::format(R"(,{{"id":"{:08}","parent":"00000001","text":"{}"}})", 10 + i, names[i]);
    test::EditorFixture f(map + "]}");
    (void)f.editor.find({ mindmap::editor::FindEvent::Open {} });
    (void)f.editor.find({ mindmap::editor::FindEvent::Query { query } });
    Names out;
    // The find bar keeps node ids, so each is looked up in the map for its text.
    for (auto id : f.editor.find_bar.matches)
        out.push_back(f.editor.map.node(id).text);
    return in_order(names, out);
}

// The paragraphs of a note, one per name, that the note's find bar steps through.
Names note_find(Names const& names, std::string const& query)
{
    // The blank line after each name makes it a paragraph of its own, so paragraph 0 is names[0],
    // paragraph 1 is names[1], and a match's index leads back to its name.
    std::string text;
    for (auto const& name : names)
        text += name + "\n\n";
    auto [doc, view] = pane::open(text);
    note::NoteMessage m { note::NoteMessage::Tag::Find };
    m.find = { note::FindMessage::Kind::Open, {} };
    pane::send(doc, view, std::move(m));
    // A new message, since the first was moved into send. Open goes before QueryChanged, as when a
    // person opens the bar and then types.
    m = note::NoteMessage { note::NoteMessage::Tag::Find };
    m.find = { note::FindMessage::Kind::QueryChanged, query };
    pane::send(doc, view, std::move(m));
    Names out;
    for (auto const& match : view.find.text.matches)
        out.push_back(names[match.index]);
    return in_order(names, out);
}

// Every place that takes a query, one row each.
struct Road {
    char const* name;
    // Must answer in the order of the names given, because the tests compare whole lists.
    Filter matches;
};

// The pickers are wrapped in on_names because they answer best first. The other functions sort
// their answer themselves or return it in the order of the names.
std::vector<Road> every_place_that_finds()
{
    using Tag = app::command_palette::PaletteMode::Tag;
    return {
        { "the connect picker", on_names(connect_picker) },
        { "a node's link-to-note picker", on_names(link_to_note_picker) },
        { "a note's link picker", on_names(note_link_picker) },
        { "a note's tag menu", tag_menu },
        { "the palette's documents", on_names(palette_in(Tag::Chooser)) },
        { "the notebook search", notebook_search },
        { "the sidebar's Find, names", sidebar_names },
        { "the sidebar's Find, todos", sidebar_todos },
        { "the Todos view's filter", todos_view },
        { "the Keyboard Shortcuts filter", shortcuts_filter },
        { "the map's find", map_find },
        { "a note's find", note_find },
    };
}

TEST(NameMatching, EveryPickerAndFilterFindsNamesAsTheFindsDo)
{
    struct Query {
        std::string typed;
        Names expected;
    };
    // Covers upper case, both spellings of an accent, and a word cut short ("caf"). The accented
    // queries leave PLAIN out, while "cafe" typed with U+0301 still finds the composed CAFE.
    Query const queries[] = {
        { "resume", { COMPOSED, DECOMPOSED, PLAIN } },
        { "RESUME", { COMPOSED, DECOMPOSED, PLAIN } },
        { "r\u00E9sum\u00E9", { COMPOSED, DECOMPOSED } },
        { "re\u0301sume\u0301", { COMPOSED, DECOMPOSED } },
        { "cafe", { CAFE } },
        { "caf", { CAFE } },
        { "cafe\u0301", { CAFE } },
    };
    for (auto const& road : every_place_that_finds()) {
        for (auto const& query : queries) {
            // Names the place and the query in a failure; a failed EXPECT_EQ does not stop the
            // loops, so one run reports every pair that differs.
            SCOPED_TRACE(fmt::format("{}: {}", road.name, query.typed));
            EXPECT_EQ(road.matches(NAMES, query.typed), query.expected);
        }
    }
}

// What nothing draws (a zero width space, a soft hyphen, a word joiner, a bidi mark, a
// variation selector) is passed over by every place alike, in the names and in what is
// typed; a joiner is kept where it shapes the letters around it.
TEST(NameMatching, EveryPlacePassesOverWhatIsNotDrawn)
{
    std::string const ZERO_WIDTH = "zero\u200Bwidth";
    std::string const SOFT_HYPHEN = "soft\u00ADhyphen";
    std::string const WORD_JOINER = "word\u2060joiner";
    std::string const BIDI_MARK = "mark\u200Fed";
    // The star itself is drawn and has to be typed; only the U+FE0F after it is passed over.
    std::string const SELECTOR = "star\u2605\uFE0Fgazer";
    // A non-joiner between Latin letters shapes nothing, so "nonjoiner" finds the name.
    std::string const JOINED = "non\u200Cjoiner";
    // Lam, a joiner and alef. The queries below expect it to be found with the joiner typed and
    // without it.
    std::string const ARABIC = "\u0644\u200D\u0627";
    Names const names { ZERO_WIDTH, SOFT_HYPHEN, WORD_JOINER, BIDI_MARK, SELECTOR, JOINED, ARABIC, "zero wide" };
    struct Query {
        std::string typed;
        Names expected;
    };
    // The hidden character stands in the name alone or in both name and query. "zero wide" must
    // find its own name and not ZERO_WIDTH, whose hidden character does not count as a typed
    // space.
    Query const queries[] = {
        { "zerowidth", { ZERO_WIDTH } },
        { "softhyphen", { SOFT_HYPHEN } },
        { "wordjoiner", { WORD_JOINER } },
        { "marked", { BIDI_MARK } },
        { "star\u2605gazer", { SELECTOR } },
        { "nonjoiner", { JOINED } },
        { "zero\u200Bwidth", { ZERO_WIDTH } },
        { "soft\u00ADhyphen", { SOFT_HYPHEN } },
        { "\u0644\u200D\u0627", { ARABIC } },
        { "\u0644\u0627", { ARABIC } },
        { "zero wide", { "zero wide" } },
    };
    for (auto const& road : every_place_that_finds()) {
        for (auto const& query : queries) {
            SCOPED_TRACE(fmt::format("{}: {}", road.name, query.typed));
            EXPECT_EQ(road.matches(names, query.typed), query.expected);
        }
    }
}

// Every picker that ranks names ranks by one rule: the name typed whole first, then
// the names it begins, then the others by their score, whatever order the names came
// in. Without it "rel note" put "Rel note 2" above "Rel note": both score alike.
TEST(NameMatching, EveryPickerRanksTheNameTypedWholeFirst)
{
    using Tag = app::command_palette::PaletteMode::Tag;
    // Holds a Ranking and not a Filter: here the order is what is checked, so nothing goes through
    // on_names.
    struct Road {
        char const* name;
        Ranking ranking;
    };
    Road const roads[] = {
        { "the connect picker", connect_picker },
        { "a node's link-to-note picker", link_to_note_picker },
        { "a note's link picker [[", note_link_picker },
        { "the palette, Ctrl+P", palette_in(Tag::Commands) },
        { "Ctrl+E's chooser, Open in new pane", palette_in(Tag::OpenInNewPane) },
        { "Open in this pane", palette_in(Tag::OpenInThisPane) },
        { "the start page's chooser", palette_in(Tag::Chooser) },
        { "the journal entry's folder picker", palette_in(Tag::NewJournalEntry) },
        { "the journal folder picker", palette_in(Tag::PickJournalFolder) },
    };
    struct Query {
        char const* typed;
        Names names;
        Names expected;
    };
    // For "rel note", "Rel note" is the whole name, "Rel note 2" begins with it, "A rel note"
    // contains it and "Related notes" has its letters spread out. "Résumé" counts as typed whole
    // for "resume" and so beats "Resumes". With "rel" no name is whole and two begin with it, so
    // they keep the order given and "Other" drops out.
    Query const queries[] = {
        { "rel note", { "Rel note 2", "Related notes", "Rel note", "A rel note" }, { "Rel note", "Rel note 2", "A rel note", "Related notes" } },
        { "REL NOTE", { "Rel note 2", "Rel note" }, { "Rel note", "Rel note 2" } },
        { "plan", { "My plan", "Plans", "Plan" }, { "Plan", "Plans", "My plan" } },
        { "resume", { "Resumes", "R\u00E9sum\u00E9" }, { "R\u00E9sum\u00E9", "Resumes" } },
        { "rel", { "Rel note 2", "Other", "Rel note" }, { "Rel note 2", "Rel note" } },
    };
    for (auto const& road : roads) {
        for (auto const& query : queries) {
            SCOPED_TRACE(fmt::format("{}: {}", road.name, query.typed));
            EXPECT_EQ(road.ranking(query.names, query.typed), query.expected);
        }
    }
}

// A tag filter takes a tag and its descendants, or with a word still being typed every
// tag it begins, by the same rule.
TEST(NameMatching, TagFiltersFindTagsAsTheFindsDo)
{
    // The second tag is a child of the first one's name in the other spelling. "resumes" begins
    // with the same letters but is a different tag, which tells a prefix from a whole word.
    Names const tags { "R\u00E9sum\u00E9", "re\u0301sume\u0301/nfd", "resumes", "caf\u00E9" };
    app::indexes::TodoIndex index;
    std::size_t i = 0;
    for (auto const& tag : tags)
        fixture::set_file(index, fmt::format("/n/note {}.md", i++), { fixture::todo(tag + " todo", 1, { tag }) });
    std::vector<library::TreeEntry> files;
    for (std::size_t n = 0; n < tags.size(); ++n)
        files.push_back(fixture::file(fmt::format("/n/note {}.md", n)));
    auto const library = app::indexes::LibraryModel::of({ fixture::notebook("/n", std::move(files)) });
    auto sidebar_files = [&](std::string const& typed) {
        Names out;
        // Unlike sidebar_names, this passes the tag filter read from the typed text. From "note
        // 2.md", substr(5) leaves "2.md", and stoul reads the 2 and stops at the dot.
        for (auto const* file : app::sidebar::file_matches(library, index, typed, app::sidebar::tag_filter(typed), settings::SortOrder::Name))
            out.push_back(tags[std::stoul(file->name.substr(5))]);
        return out;
    };
    auto sidebar_todos = [&](std::string const& typed) {
        Names out;
        app::sidebar::TodoMatcher matcher(index, typed, app::sidebar::tag_filter(typed));
        while (auto match = matcher.next())
            out.push_back(match->todo->tags.front());
        return out;
    };
    auto todos_view = [&](std::string const& typed) {
        // The filter is parsed from the typed text itself, so a trailing space reaches it and can
        // end the word.
        auto const filter = app::todos::parse_filter(typed, std::nullopt);
        app::todos::Notebooks notebooks { { "Notes", "/n" } };
        app::todos::GroupWalk walk { .index = index, .notebooks = notebooks, .filter = filter, .scope = std::nullopt, .completed = false };
        Names out;
        while (auto group = app::todos::next_group(walk))
            for (auto const* todo : group->todos)
                out.push_back(todo->tags.front());
        return out;
    };
    struct Road {
        char const* name;
        std::function<Names(std::string const&)> matches;
    };
    Road const roads[] = {
        { "the sidebar's Find, notes", sidebar_files },
        { "the sidebar's Find, todos", sidebar_todos },
        { "the Todos view's filter", todos_view },
    };
    for (auto const& road : roads) {
        SCOPED_TRACE(road.name);
        EXPECT_EQ(road.matches("#resume"), (Names { tags[0], tags[1], tags[2] })) << "a word being typed takes every tag it begins";
        // The accents typed leave out "resumes", which "#resume" takes as a tag it begins.
        EXPECT_EQ(road.matches("#r\u00E9sum\u00E9"), (Names { tags[0], tags[1] }));
        EXPECT_EQ(road.matches("#cafe"), (Names { tags[3] }));
    }
    // The space ends the word, so "resumes" is no longer taken, while the nfd tag stays as a
    // descendant of the same tag spelled differently.
    EXPECT_EQ(todos_view("#resume "), (Names { tags[0], tags[1] })) << "a whole word takes the tag and its descendants";
}

}
