// A key sequence's first chord in every place that takes typing, in a window driven
// headless: while the sequence waits no widget sees a key; a key that ends it without a
// match runs the first chord's own action, then goes, with the keys after it, to what
// that action opened. The whole sequence runs its own action and types nothing.

#include "window_loop.hpp"
#include "keymap/keymap.hpp"
#include "note/doc/editable.hpp"
#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Sequence : test::WindowLoop {
    test::TempDir dir;

    Sequence() { keymap::install(keymap::load(std::string_view(R"([{"bindings": {"ctrl-k ctrl-t": "toggle-bold"}}])"))); }
    ~Sequence() override { keymap::install(keymap::build({})); }

    void open(std::string const& name, std::string const& text)
    {
        auto const path = dir / name;
        test::write_file(path, text);
        run(app.open_path(first, path));
    }
    void note() { open("Words.md", "# Words\n\nbody 33\n"); }
    void map() { open("Plans.tovra", R"({"version":1,"nodes":[{"id":"00000001","text":"Plans"}]})"); }
    app::Pane& pane() { return *app.pane(*app.focused_pane(first.window)); }

    // Where the typing went: the note's text and its link prompt, the map's rename and
    // the palette's query.
    std::string state()
    {
        std::string out;
        auto& p = pane();
        if (p.note) {
            out = p.note->current_text();
            if (p.note.view().link_prompt)
                out += "prompt \"" + p.note.view().link_prompt->text + "\"";
        } else if (p.map.rename) {
            out = "renaming \"" + p.map.map.node(p.map.rename->node).text + "\"";
        } else {
            out = "map";
        }
        if (auto const& palette = app.windows.at(first.window).palette)
            out += ", palette \"" + palette->query + "\"";
        return out;
    }
};

struct Case {
    char const* name;
    std::function<void(Sequence&)> setup;
    std::vector<std::string_view> keys;
    char const* expected;
};

void note_with_33(Sequence& f)
{
    f.note();
    f.keys({ "ctrl-end", "ctrl-shift-left" });
}

Case const cases[] = {
    { "the note page: the link prompt opens first and takes the typing", note_with_33, { "ctrl-k", "a", "b", "c", "enter" },
        "# Words\n\nbody [33](abc)\n" },
    { "the link prompt: opened again, it takes the typing", [](Sequence& f) {
         note_with_33(f);
         f.keys({ "ctrl-k" });
         f.time_passes();
     },
        { "ctrl-k", "a", "b", "c" }, "# Words\n\nbody 33\nprompt \"abc\"" },
    { "the Markdown source", [](Sequence& f) {
         f.note();
         f.keys({ "ctrl-/" });
     },
        { "ctrl-k", "a", "b", "c" }, "abc# Words\n\nbody 33\n" },
    // Link has nothing to do on a map: the letters typed on after it rename nothing.
    { "the map canvas: the letters after a command with nothing to do there", [](Sequence& f) { f.map(); }, { "ctrl-k", "a", "b", "c" },
        "map" },
    { "a node's name field", [](Sequence& f) {
         f.map();
         f.keys({ "f2", "end" });
     },
        { "ctrl-k", "a", "b", "c" }, "renaming \"Plansabc\"" },
    { "the palette's field", [](Sequence& f) {
         f.map();
         f.keys({ "ctrl-p" });
     },
        { "ctrl-k", "a", "b", "c" }, "map, palette \"abc\"" },
    { "the whole sequence in the note runs its action and types nothing", note_with_33, { "ctrl-k", "ctrl-t" },
        "# Words\n\nbody **33**\n" },
    { "the whole sequence on the map types nothing", [](Sequence& f) { f.map(); }, { "ctrl-k", "ctrl-t" }, "map" },
};

void PrintTo(Case const& c, std::ostream* out)
{
    *out << c.name;
}

struct KeySequence : Sequence, testing::WithParamInterface<Case> { };

TEST_P(KeySequence, AKeyEndingTheSequenceGoesWhereTheFirstChordsActionLed)
{
    auto const& c = GetParam();
    SCOPED_TRACE(c.name);
    c.setup(*this);
    for (auto key : c.keys)
        keys({ key });
    // Whatever still waits gives up.
    time_passes();
    EXPECT_EQ(state(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(EveryPlaceThatTakesTyping, KeySequence, testing::ValuesIn(cases));

}
