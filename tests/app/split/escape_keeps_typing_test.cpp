// Escape in a note, in a window driven headless as the runtime drives it: with nothing
// to close it leaves the keys where they are, so what is typed after it, and what is
// pasted, lands at the caret; and Escape from a picker over the page closes the picker
// with what was typed in it kept, in a note just made as in an older one.

#include "notes_in_a_window.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using app::PaneAddress;

struct EscapeKeepsTyping : test::NotesInAWindow {
    // A note made by New Markdown Note from the palette, its name waiting in the
    // sidebar for a click, a title typed and saved.
    PaneAddress made()
    {
        if (app.settings.notebooks.empty()) {
            app.settings.notebooks.push_back({ "Notes", dir.path() });
            app.settings.notebook = dir.path();
            run(app.load_notebooks());
        }
        command(*app.focused_pane(first.window), ::command::Kind::NewNote);
        auto const address = *app.focused_pane(first.window);
        EXPECT_TRUE(app.window(first.window)->sidebar.rename) << "the name waits in the sidebar";
        type("Title");
        keys({ "ctrl-s" });
        return address;
    }
    std::string file_of(PaneAddress address) { return test::read_file(app.pane(address)->note->path); }
};

using Steps = std::function<void(EscapeKeepsTyping&, PaneAddress)>;

// Typed after "Raw" and an Escape that had nothing to close, a paste among the keys: they
// land where the caret was, wherever on the line it stood and whatever Escape closed before.
TEST_F(EscapeKeepsTyping, AfterAnEscapeWithNothingToClose)
{
    struct Case {
        char const* name;
        // Where the caret goes in "line", and what opens and closes there before "Raw".
        Steps before;
        std::string text;
    } const cases[] = {
        { "at the end of a line", [](EscapeKeepsTyping& t, PaneAddress) { t.keys({ "ctrl-end" }); }, "# Note\n\nlineRaw more P\n\nend\n" },
        { "at the start of a line", [](EscapeKeepsTyping& t, PaneAddress) { t.keys({ "ctrl-end", "home" }); }, "# Note\n\nRaw more P\n\nendline\n" },
        { "in the middle of a line", [](EscapeKeepsTyping& t, PaneAddress) { t.keys({ "ctrl-end", "left", "left" }); }, "# Note\n\nliRaw more P\n\nendne\n" },
        { "after Escape closed the note-link picker", [](EscapeKeepsTyping& t, PaneAddress) {
             t.keys({ "ctrl-end" });
             t.type("[[");
             t.keys({ "escape" });
         },
            "# Note\n\nline\\[\\[Raw more P\n\nend\n" },
        { "after Escape closed the slash menu", [](EscapeKeepsTyping& t, PaneAddress a) {
             t.keys({ "ctrl-end" });
             t.command(a, ::command::Kind::MarkdownCommands);
             t.keys({ "escape" });
         },
            "# Note\n\nlineRaw more P\n\nend\n" },
        { "after Escape closed the find bar", [](EscapeKeepsTyping& t, PaneAddress) {
             t.keys({ "ctrl-end", "ctrl-f" });
             t.type("li");
             t.keys({ "escape" });
         },
            // The match found stays selected, and the typing takes its place.
            "# Note\n\nRaw more P\n\nendne\n" },
        { "in the Markdown source", [](EscapeKeepsTyping& t, PaneAddress a) {
             t.command(a, ::command::Kind::EditSource);
             t.keys({ "ctrl-end" });
         },
            "# Note\n\nline\nRaw more P\nend\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        sim->clipboard().write("P");
        auto const address = open("# Note\n\nline\n");
        c.before(*this, address);
        type("Raw");
        keys({ "escape" });
        type(" more ");
        keys({ "ctrl-v", "enter" });
        type("end");
        EXPECT_EQ(text_of(address), c.text);
    }
}

// Escape from a picker that typing opened over the page closes it and keeps what was
// typed in it, so the keys after it finish what the user meant; in a note just made,
// whose name waits in the sidebar, as in an older note.
TEST_F(EscapeKeepsTyping, FromAPickerOverThePage)
{
    struct Picker {
        char const* name;
        std::string line;
        Steps open_and_type;
        std::string after;
        std::string written;
    } const pickers[] = {
        { "the note-link picker", "", [](EscapeKeepsTyping& t, PaneAddress) { t.type("go [[Brand New"); }, "]] done", "go [[Brand New]] done" },
        { "the tag menu", "", [](EscapeKeepsTyping& t, PaneAddress) { t.type("go #bran"); }, "d done", "go #brand done" },
        { "the due-date menu", "- [ ] ", [](EscapeKeepsTyping& t, PaneAddress) { t.type("go @tom"); }, " done", "- [ ] go @tom done" },
        { "the slash menu", "", [](EscapeKeepsTyping& t, PaneAddress a) {
             t.type("go");
             t.command(a, ::command::Kind::MarkdownCommands);
             t.type("quo");
         },
            " done", "go done" },
    };
    for (bool just_made : { false, true }) {
        for (auto const& picker : pickers) {
            SCOPED_TRACE(std::string(picker.name) + (just_made ? ", a note just made" : ", an older note"));
            auto const address = just_made ? made() : open("# Older\n");
            keys({ "ctrl-end", "enter" });
            type(picker.line);
            picker.open_and_type(*this, address);
            keys({ "escape" });
            auto const& view = app.pane(address)->note.view();
            EXPECT_FALSE(app.pane(address)->note->has_popup(view)) << "the first Escape closes it";
            type(picker.after);
            keys({ "ctrl-s" });
            auto const file = file_of(address);
            EXPECT_EQ(file.substr(file.rfind('\n', file.size() - 2) + 1), picker.written + "\n");
            app.window(first.window)->sidebar.rename.reset();
        }
    }
}

}
