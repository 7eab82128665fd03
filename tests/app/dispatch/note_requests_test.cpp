// What a note in a pane asks of the application, headless on a real notebook folder:
// the images its "Insert Image" dialog answers with, copied and linked; links that
// need a question or the desktop's opener; the known tags of its tag menu; its tags,
// backlinks and find steps; and the failed attachment of a note card.

#include "app/state/app.hpp"
#include "app/command/run.hpp"
#include "app/base/msg/link_question_answered.hpp"
#include "app/base/msg/pane.hpp"
#include "app/dispatch/note_requests.hpp"
#include "app/split/split.hpp"
#include "../app_driver.hpp"
#include "note/doc/editable.hpp"
#include "note/message.hpp"
#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace {

using app::App;
using app::Path;
using app::PaneAddress;
using note::NoteMessage;
using Tag = NoteMessage::Tag;

// Node 00000002 hangs under 00000001. The backlink test parses that second id and expects to land
// on "Packing".
constexpr char const* MAP_WITH_CHILD = R"({"version":1,"nodes":[{"id":"00000001","text":"Trip"},{"id":"00000002","parent":"00000001","text":"Packing"}]})";

struct NoteRequestsTest : testing::Test {
    test::TempDir dir;
    App app;
    PaneAddress first;
    Path notes;

    NoteRequestsTest()
    {
        app.settings.onboarded = true;
        // Opening a window yields the pane's address and a task. The task is dropped because the
        // test drives the state without a real window.
        auto [address, open] = app.open_window(app::Pane::blank(), app::WindowPlacement::Centred);
        (void)std::move(open);
        first = address;
        notes = dir / "Notes";
        std::filesystem::create_directories(notes);
        // The paragraph holds five letters "a" (Pack, a, bag, a, hat). The find test needs at
        // least three matches, so keep that many when changing this text.
        test::write_file(notes / "Trip.md", "# Trip\n\nPack a bag, a hat.\n");
        test::write_file(notes / "Other.md", "# Other\n");
        test::write_file(notes / "Plans.tovra", MAP_WITH_CHILD);
        app.settings.notebooks.push_back({ "Notes", notes });
        // The tree is read after the files above are written, so they must stay before this line
        // to be in the index.
        app.library = app::indexes::LibraryModel::of({ std::make_shared<library::NotebookIndex const>(library::NotebookIndex { notes, library::read_tree(notes).value() }) });
        (void)run(app.open_path(first, notes / "Trip.md"));
    }
    test::Effects run(app::Task task) { return test::settle(app, std::move(task)); }
    // Wraps a note message for the first pane and settles what it starts. Tests that must inspect
    // the resulting request call `app.update` themselves.
    test::Effects send(NoteMessage m) { return test::send(app, app::msg::Pane { first, {}, std::make_shared<NoteMessage>(std::move(m)) }); }
    app::Pane& pane() { return *app.pane(first); }
    // Dereferences the pane's note, so the pane must be showing one. After a step that may replace
    // it, check `pane().note` first.
    note::doc::Doc& note() { return *pane().note; }
    note::doc::DocView& view() { return pane().note.view(); }
};

// The request's task as the runtime would run it once the chooser answered with the
// files: the chooser is the first step of the one follow-up in it.
app::Task answer_chooser(app::Task task, std::vector<Path> chosen)
{
    test::TaskProbe probe(std::move(task));
    auto thens = probe.all<kit::core::task::Then>();
    EXPECT_EQ(probe.leaves().size(), 1u);
    // The expectations above do not stop the function, so this return keeps `thens[0]` from being
    // read when there is no single follow-up.
    if (thens.size() != 1)
        return app::Task::none();
    EXPECT_TRUE(std::holds_alternative<kit::core::task::MainThread>(thens[0]->first->action)) << "the dialog comes first";
    // Calls the follow-up by hand with the paths in place of the dialog's result. An empty vector
    // stands for a dismissed dialog.
    auto next = thens[0]->next(kit::core::AnyMessage(std::move(chosen)));
    // Calling `next` directly bypasses the maps recorded on the task's leaf. They are put back
    // here in their recorded order, so the final message has the form the application expects.
    for (auto const& map : probe.leaves()[0].maps)
        next = kit::core::task::map(std::move(next), map);
    return app::Task::from_node(std::move(next));
}

TEST_F(NoteRequestsTest, InsertImageAsksForImagesAndLinksTheChosenOnesFromTheAttachments)
{
    auto const outside = dir / "Pictures";
    std::filesystem::create_directories(outside);
    // The space and the upper-case extension are deliberate: the copy is expected as My-Photo.png,
    // with a hyphen and a lower-case extension.
    test::write_file(outside / "My Photo.PNG", "png bytes");
    test::write_file(outside / "notes.txt", "not an image");
    // Block 1 is the paragraph below the heading, and offset 4 is just after "Pack".
    note().set_selection(view(), note::doc::DocSelection::at({ 1, 4 }));

    // The format code of "Insert Image…" reaches the application as the note's request.
    auto const format = NoteMessage::format(note::doc::FormatCode::InsertImage);
    // Goes through `update` and a probe, not `send`, so the request can be examined and then
    // answered twice, once with no files and once with two.
    auto asked = app.update(app::msg::Pane { first, {}, std::make_shared<NoteMessage>(format) });
    auto messages = test::TaskProbe(std::move(asked)).messages();
    ASSERT_EQ(messages.size(), 1u);
    auto const* request = messages[0].get_if<app::msg::Pane>();
    ASSERT_TRUE(request && request->request);
    EXPECT_EQ(request->request->kind, note::doc::DocRequest::Kind::PickImages);
    EXPECT_EQ(request->request->text, (notes / "Trip.md").string());

    // A dismissed dialog inserts nothing; the chosen images are copied and linked.
    auto const before = note().current_text();
    (void)run(answer_chooser(app.update(app::Message(*request)), {}));
    EXPECT_EQ(note().current_text(), before);
    (void)run(answer_chooser(app.update(app::Message(*request)), { outside / "My Photo.PNG", outside / "notes.txt" }));
    EXPECT_EQ(test::read_file(notes / "attachments" / "My-Photo.png"), "png bytes");
    // The link is relative to the note's folder, not the absolute path of the copy.
    EXPECT_NE(note().current_text().find("![](attachments/My-Photo.png)"), std::string::npos) << note().current_text();
    EXPECT_FALSE(std::filesystem::exists(notes / "attachments" / "notes.txt"));
}

TEST_F(NoteRequestsTest, LinksAreOpenedByTheDesktopOnlyAfterTheQuestionUnlessTheyAreWebAddresses)
{
    using Kind = note::doc::DocRequest::Kind;
    struct Case {
        char const* target;
        std::optional<Kind> asked; // none: the application follows it itself
        std::string text;
    };
    // Web and mail addresses go to the opener with their text untouched, even with the scheme in
    // capitals. A file name is resolved to its full path and needs a question. A wiki link makes
    // no request at all.
    std::vector<Case> const cases {
        { "https://example.com/a", Kind::OpenExternally, "https://example.com/a" },
        { "MAILTO:someone@example.com", Kind::OpenExternally, "MAILTO:someone@example.com" },
        { "Other.md", Kind::ConfirmOpenLink, (notes / "Other.md").string() },
        { "[[Other", std::nullopt, "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.target);
        (void)run(app.open_path(first, notes / "Trip.md"));
        auto task = app.update(app::msg::Pane { first, {}, std::make_shared<NoteMessage>(NoteMessage::with_text(Tag::OpenLink, c.target)) });
        // Stays empty when no pane message carries a request, which is what the wiki link's row
        // expects.
        std::optional<note::doc::DocRequest> request;
        for (auto& m : test::TaskProbe(std::move(task)).messages())
            if (auto const* p = m.get_if<app::msg::Pane>(); p && p->request)
                request = *p->request;
        if (!c.asked) {
            EXPECT_FALSE(request);
            continue;
        }
        ASSERT_TRUE(request);
        EXPECT_EQ(request->kind, *c.asked);
        EXPECT_EQ(request->text, c.text);
        // The question and the opener both run on the main thread, after the update.
        auto const answered = test::TaskProbe(app::dispatch::note_requests::answer(app, first, *request));
        // One main-thread step is expected whether the request is a question or a direct open. The
        // refusal sent next closes a pending question, so it cannot silence a later one.
        EXPECT_EQ(answered.count<kit::core::task::MainThread>(), 1u);
        (void)app.update(app::msg::LinkQuestionAnswered { .address = first, .target = request->text, .open = false });
    }
    (void)run(app.open_path(first, notes / "Trip.md"));
    (void)send(NoteMessage::with_text(Tag::OpenLink, "[[Other"));
    // The loop showed merely that the wiki link asks nothing. Here its task is settled too, and
    // the pane ends on the other note.
    EXPECT_EQ(note().path, notes / "Other.md");
    EXPECT_EQ(app::dispatch::note_requests::link_question("/home/a/run.sh"), "\u201c/home/a/run.sh\u201d isn\u2019t a web page. It may open a file or another app.");
}

// Links clicked one after another while "Open this link?" is open ask nothing more: the
// window asks one question at a time, and its answer opens the link it named.
TEST_F(NoteRequestsTest, TheWindowAsksAboutOneLinkAtATime)
{
    // Returns how many main-thread steps the request starts: 1 when the question is put, 0 when
    // another one is still open.
    auto ask = [&](std::string target) {
        note::doc::DocRequest request;
        request.kind = note::doc::DocRequest::Kind::ConfirmOpenLink;
        request.text = std::move(target);
        return test::TaskProbe(app::dispatch::note_requests::answer(app, first, request)).count<kit::core::task::MainThread>();
    };
    EXPECT_EQ(ask("file:///home/a/notes.txt"), 1u);
    EXPECT_EQ(ask("javascript:alert(1)"), 0u) << "a second question over the first";
    EXPECT_EQ(ask("/usr/bin/xterm"), 0u);
    // Cancelled: nothing opens, and the next link asks again.
    EXPECT_TRUE(test::TaskProbe(app.update(app::msg::LinkQuestionAnswered { .address = first, .target = "file:///home/a/notes.txt", .open = false })).messages().empty());
    // This question is left open on purpose, and the confirmation below names the same target.
    EXPECT_EQ(ask("/usr/bin/xterm"), 1u);
    // Confirmed: the note is told to open the link the question named.
    auto opened = test::TaskProbe(app.update(app::msg::LinkQuestionAnswered { .address = first, .target = "/usr/bin/xterm", .open = true })).messages();
    ASSERT_EQ(opened.size(), 1u);
    auto const* pane = opened.front().get_if<app::msg::Pane>();
    ASSERT_TRUE(pane && pane->note);
    EXPECT_EQ(pane->note->tag, Tag::OpenExternally);
    EXPECT_EQ(pane->note->text, "/usr/bin/xterm");
    // Confirming frees the window for a new question just as cancelling does.
    EXPECT_EQ(ask("javascript:alert(1)"), 1u);
}

TEST_F(NoteRequestsTest, TheTagMenuGetsTheLibrarysTagsAndFiltersThemByWhatWasTypedMeanwhile)
{
    app.todo_index.tags = std::make_shared<std::vector<std::string> const>(std::vector<std::string> { "home", "travel", "work/travel" });
    // The task that brings the tags is held back while the query is typed, which reproduces tags
    // arriving late. Running it earlier would leave the late filtering untested.
    auto opened = app::split::note_stream_task(note().open_tag_menu(view()), first);
    ASSERT_TRUE(view().tag_menu);
    NoteMessage typed { Tag::TagMenu };
    typed.tag_menu.query = "trav";
    (void)send(typed);
    ASSERT_TRUE(view().tag_menu);
    ASSERT_EQ(view().tag_menu->rows.size(), 1u) << "before the tags arrive only the new tag is offered";
    (void)run(std::move(opened));
    ASSERT_TRUE(view().tag_menu);
    // The menu is expected to hold the library's own shared list, since comparing shared pointers
    // compares identity and not contents.
    EXPECT_EQ(view().tag_menu->known, app.todo_index.tags);
    using Row = note::doc::TagRow;
    // Known rows hold indexes into the tag list. "trav" drops "home" (0) and keeps "travel" (1)
    // and "work/travel" (2), so a match may lie inside a nested tag. The row for a new tag comes
    // last.
    EXPECT_EQ(view().tag_menu->rows, (std::vector<Row> { { Row::Kind::Known, 1 }, { Row::Kind::Known, 2 }, { Row::Kind::New, 0 } }));
}

TEST_F(NoteRequestsTest, TagsAndBacklinksOpenWhatTheyName)
{
    (void)send(NoteMessage::with_text(Tag::TagClicked, "travel"));
    ASSERT_TRUE(pane().view);
    EXPECT_EQ(pane().view->kind, app::PaneView::Kind::Tag);
    EXPECT_EQ(pane().view->tag, "travel");

    (void)run(app.open_path(first, notes / "Trip.md"));
    auto backlink = NoteMessage::with_text(Tag::BacklinkPressed, (notes / "Other.md").string());
    (void)send(backlink);
    ASSERT_TRUE(pane().note);
    EXPECT_EQ(note().path, notes / "Other.md");

    // A node's backlink opens its map with that node selected.
    auto node = NoteMessage::with_text(Tag::BacklinkNodePressed, (notes / "Plans.tovra").string());
    // The message carries the node's key as a number in `index`, beside the map's path in its
    // text.
    node.index = mindmap::NodeKey::parse("00000002")->value;
    (void)send(node);
    // The map has replaced the note in the pane, so `note()` must not be called from here on.
    EXPECT_FALSE(pane().note);
    ASSERT_TRUE(pane().map.path);
    EXPECT_EQ(*pane().map.path, notes / "Plans.tovra");
    ASSERT_TRUE(pane().map.focused);
    EXPECT_EQ(pane().map.map.node(*pane().map.focused).text, "Packing");
}

TEST_F(NoteRequestsTest, EnterInTheFindFieldStepsForwardAndShiftEnterBack)
{
    auto find = [&](note::FindMessage::Kind kind, std::string query = {}) {
        NoteMessage m { Tag::Find };
        m.find = { kind, std::move(query) };
        (void)send(std::move(m));
    };
    find(note::FindMessage::Kind::Open);
    find(note::FindMessage::Kind::QueryChanged, "a");
    // A reference, not a copy, so the later checks read the position as each step leaves it.
    auto const& text_find = view().find.text;
    ASSERT_GE(text_find.matches.size(), 3u);
    auto const start = text_find.current;
    find(note::FindMessage::Kind::Submit);
    EXPECT_EQ(text_find.current, start + 1);
    // The submit message says nothing about Shift. The direction comes from the modifiers held in
    // the application's state.
    app.modifiers = kit::core::keyboard::Modifiers::SHIFT;
    find(note::FindMessage::Kind::Submit);
    find(note::FindMessage::Kind::Submit);
    // One step forward and two back end one before the start, wrapping round. With five matches
    // and a start of 0 the positions are 1, 0, 4, and (0 + 5 - 1) % 5 is 4. Adding the size first
    // keeps the unsigned subtraction from going below zero.
    EXPECT_EQ(text_find.current, (start + text_find.matches.size() - 1) % text_find.matches.size());
}

TEST_F(NoteRequestsTest, AFailedAttachmentOfANoteCardShowsInTheMapsStatusLine)
{
    auto failed = NoteMessage::of(Tag::ImagesAttached);
    failed.error = "No space left on device";
    (void)send(failed);
    EXPECT_FALSE(pane().map.notice) << "a note filling its pane shows nothing";
    // The same message is sent again with this flag alone changed, so the notice depends on the
    // note being a card over the map.
    pane().note_panel = true;
    (void)send(failed);
    EXPECT_EQ(pane().map.notice, "Could not add the image: No space left on device");
}

}
