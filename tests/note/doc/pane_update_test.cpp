// The pane's own messages: several carets, the next occurrence, todos, the sort,
// folds, links and scrolling.
#include "note/message.hpp"

#include "doc_driver.hpp"

#include <gtest/gtest.h>

using namespace drive;
using note::NoteMessage;
using Tag = note::NoteMessage::Tag;

namespace {


// Builds the message that adds a caret or a range, or takes one away if it hits one that is there.
// Equal ends make a plain caret.
NoteMessage range(DocPos from, DocPos to)
{
    NoteMessage m = NoteMessage::of(Tag::SelectRange);
    m.from = from;
    m.to = to;
    return m;
}

}

TEST(NotePaneUpdate, SelectRangeAddsAndRemovesCarets)
{
    Doc doc = doc_of("abcdef\n");
    DocView view;
    view.selection = { { 0, 1 }, { 0, 3 } };
    (void)doc.update(view, range({ 0, 2 }, { 0, 2 }));
    EXPECT_EQ(view.selection, DocSelection::at({ 0, 2 }));
    // The new caret becomes the main selection and the former one moves to the extras. The caret
    // lies inside the former selection, but with no extras yet that does not remove it.
    EXPECT_EQ(view.extra_selections, (std::vector<DocSelection> { { { 0, 1 }, { 0, 3 } } }));

    (void)doc.update(view, range({ 0, 5 }, { 0, 5 }));
    EXPECT_EQ(view.extra_selections.size(), 2u);
    // On an extra caret, ends included: only that one goes.
    (void)doc.update(view, range({ 0, 3 }, { 0, 3 }));
    // Offset 3 is the far end of the extra 1-3, which is dropped; the main caret at 5 stays as it
    // is.
    EXPECT_EQ(view.selection, DocSelection::at({ 0, 5 }));
    EXPECT_EQ(view.extra_selections, (std::vector { DocSelection::at({ 0, 2 }) }));
    // Inside the main selection with extras: the last extra becomes main.
    (void)doc.update(view, range({ 0, 5 }, { 0, 5 }));
    // The message at 5 hits the main caret. There must still be a main selection, so the remaining
    // extra at 2 takes its place.
    EXPECT_EQ(view.selection, DocSelection::at({ 0, 2 }));
    EXPECT_TRUE(view.extra_selections.empty());
}

TEST(NotePaneUpdate, SelectNextOccurrence)
{
    Doc doc = doc_of("ab x ab\n\nab\n");
    DocView view;
    // A bare caret inside a word: the first message selects the word, and later ones look for
    // further matches.
    view.selection = DocSelection::at({ 0, 1 });
    auto const next = NoteMessage::of(Tag::SelectNextOccurrence);
    (void)doc.update(view, next);
    EXPECT_EQ(view.selection, (DocSelection { { 0, 0 }, { 0, 2 } }));
    (void)doc.update(view, next);
    // The newest match becomes the main selection and the earlier ones become extras, so the view
    // can follow it.
    EXPECT_EQ(view.selection, (DocSelection { { 0, 5 }, { 0, 7 } }));
    (void)doc.update(view, next);
    EXPECT_EQ(view.selection, (DocSelection { { 1, 0 }, { 1, 2 } }));
    EXPECT_EQ(view.extra_selections.size(), 2u);
    (void)doc.update(view, next);
    // All three matches are selected by now. The search must not add one of them again, so this
    // message changes nothing.
    EXPECT_EQ(view.selection, (DocSelection { { 1, 0 }, { 1, 2 } }));
    EXPECT_EQ(view.extra_selections.size(), 2u);

    // With no word at the caret there is nothing to search for.
    Doc empty = doc_of("\n");
    DocView empty_view;
    (void)empty.update(empty_view, next);
    EXPECT_TRUE(empty_view.selection.is_empty());

    Doc across = doc_of("ab\n\nab\n");
    DocView across_view;
    // A selection that runs over two blocks is not used as a search text; it stays and gains no
    // extras.
    across_view.selection = { { 0, 1 }, { 1, 1 } };
    (void)across.update(across_view, next);
    EXPECT_EQ(across_view.selection, (DocSelection { { 0, 1 }, { 1, 1 } }));
    EXPECT_TRUE(across_view.extra_selections.empty());
}

TEST(NotePaneUpdate, ToggleTodo)
{
    Doc doc = doc_of("- [ ] a\n\np\n");
    DocView view;
    view.extra_selections = { DocSelection::at({ 1, 0 }) };
    (void)doc.update(view, NoteMessage::with_index(Tag::ToggleTodo, 1));
    // The extra carets go even though block 1 is a paragraph and nothing is toggled.
    EXPECT_TRUE(view.extra_selections.empty());
    EXPECT_TRUE(doc.undo_stack.empty());
    // Beyond the blocks: nothing, and no fault.
    (void)doc.update(view, NoteMessage::with_index(Tag::ToggleTodo, 7));
    EXPECT_EQ(markdown(doc), "- [ ] a\n\np\n");
    (void)doc.update(view, NoteMessage::with_index(Tag::ToggleTodo, 0));
    EXPECT_EQ(markdown(doc), "- [x] a\n\np\n");
    EXPECT_EQ(doc.undo_stack.size(), 1u);
    // Just the toggle that changed the text counts: the two before it added neither an undo entry
    // nor a revision.
    EXPECT_EQ(doc.revision, 1u);
}

TEST(NotePaneUpdate, SortTodos)
{
    Doc doc = doc_of("- [x] a\n- [ ] b\n  - [x] c\n  - [ ] d\n- [ ] e\n");
    DocView view;
    view.selection = DocSelection::at({ 0, 1 });
    (void)doc.update(view, NoteMessage { .tag = Tag::SortTodos, .descending = false });
    EXPECT_EQ(markdown(doc), "- [ ] b\n  - [ ] d\n  - [x] c\n- [ ] e\n- [x] a\n");
    // The caret follows its block, "a", from index 0 to 4 and keeps its offset.
    EXPECT_EQ(view.selection, DocSelection::at({ 4, 1 }));
    ASSERT_TRUE(doc.moved_blocks);
    // The order goes from a b c d e to b d c e a. Since c stays at index 2, four of the five
    // blocks have moved.
    EXPECT_EQ(doc.moved_blocks->size(), 4u);
    EXPECT_EQ(doc.undo_stack.size(), 1u);

    std::uint64_t const generation = doc.motion_generation;
    (void)doc.update(view, NoteMessage { .tag = Tag::SortTodos, .descending = false });
    EXPECT_EQ(doc.undo_stack.size(), 1u);
    // Sorting a sorted list is no edit, and an unchanged generation means no new movement was
    // started.
    EXPECT_EQ(doc.motion_generation, generation);

    Doc source = doc_of("- [x] a\n- [ ] b\n");
    DocView source_view;
    (void)source.toggle_source(source_view);
    (void)source.update(source_view, NoteMessage { .tag = Tag::SortTodos, .descending = false });
    EXPECT_EQ(source.current_text(), "- [x] a\n- [ ] b\n");
}

TEST(NotePaneUpdate, Folds)
{
    // The blocks are 0 intro, 1 "A", 2 "B", 3 "x", 4 "C" and 5 "D". B is a deeper heading, so the
    // section of A takes in blocks 2 and 3 and ends before C.
    Doc doc = doc_of("intro\n\n## A\n\n### B\n\nx\n\n## C\n\n## D\n");
    DocView view;
    view.selection = DocSelection::at({ 3, 1 });
    (void)doc.update(view, NoteMessage::with_index(Tag::ToggleFold, 1));
    EXPECT_EQ(view.folded.size(), 1u);
    // The caret hidden in the fold went to the end of the heading.
    EXPECT_EQ(view.selection, DocSelection::at({ 1, 1 }));
    (void)doc.update(view, NoteMessage::with_index(Tag::ToggleFold, 1));
    EXPECT_TRUE(view.folded.empty());
    // Out of range and on other kinds: nothing.
    (void)doc.update(view, NoteMessage::with_index(Tag::ToggleFold, 99));
    (void)doc.update(view, NoteMessage::with_index(Tag::ToggleFold, 0));
    EXPECT_TRUE(view.folded.empty());

    (void)doc.update(view, NoteMessage { .tag = Tag::FoldAll, .folded = true });
    // A, B; C and D have empty sections.
    EXPECT_EQ(view.folded.size(), 2u);
    (void)doc.update(view, NoteMessage { .tag = Tag::FoldAll, .folded = false });
    EXPECT_TRUE(view.folded.empty());

    (void)doc.update(view, NoteMessage::with_selection(Tag::Select, DocSelection::at({ 0, 0 })));
    (void)doc.update(view, NoteMessage::of(Tag::ToggleFoldAtCaret));
    // No heading stands above the first paragraph, so there is nothing to fold.
    EXPECT_TRUE(view.folded.empty());
    (void)doc.update(view, NoteMessage::with_selection(Tag::Select, DocSelection::at({ 3, 0 })));
    (void)doc.update(view, NoteMessage::of(Tag::ToggleFoldAtCaret));
    // Folds the nearest heading, B, and not A around it. Folds are kept by block id and not by
    // index.
    EXPECT_EQ(view.folded, (std::set { doc.model.blocks[2]->id }));

    // An empty selection landing in a folded section unfolds it.
    (void)doc.update(view, NoteMessage::with_selection(Tag::Select, DocSelection::at({ 3, 0 })));
    EXPECT_TRUE(view.folded.empty());
}

// A heading encloses itself, and a block before the first heading has none.
TEST(NotePaneUpdate, EnclosingHeading)
{
    Doc doc = doc_of("p\n\n# A\n\nx\n\n# B\n");
    EXPECT_EQ(enclosing_heading(doc.model.blocks, 0), std::nullopt);
    EXPECT_EQ(enclosing_heading(doc.model.blocks, 1), 1u);
    EXPECT_EQ(enclosing_heading(doc.model.blocks, 2), 1u);
    EXPECT_EQ(enclosing_heading(doc.model.blocks, 3), 3u);
}

TEST(NotePaneUpdate, LinksOpenOnlyThroughThePrompt)
{
    struct Case {
        std::string_view target;
        DocRequest expected;
    };
    // Made with a path, because relative targets are resolved against the folder of the note.
    Doc doc = Doc::create({ "/notes/day/note.md", "x\n", std::nullopt });
    DocView view;
    // "%20" is decoded and ".." is resolved, so "../a%20b.md" from /notes/day becomes "/notes/a
    // b.md". A target with "%00" keeps its text undecoded, since a zero byte would cut a path
    // short.
    Case const cases[] = {
        { "HTTPS://example.com", { DocRequest::Kind::OpenExternally, "HTTPS://example.com" } },
        { "mailto:a@b.c", { DocRequest::Kind::OpenExternally, "mailto:a@b.c" } },
        { "file:///etc/passwd", { DocRequest::Kind::ConfirmOpenLink, "file:///etc/passwd" } },
        { "other.md", { DocRequest::Kind::ConfirmOpenLink, "/notes/day/other.md" } },
        { "../a%20b.md", { DocRequest::Kind::ConfirmOpenLink, "/notes/a b.md" } },
        { "x%00y.md", { DocRequest::Kind::ConfirmOpenLink, "/notes/day/x%00y.md" } },
        { "/abs/path", { DocRequest::Kind::ConfirmOpenLink, "/abs/path" } },
    };
    for (auto const& c : cases) {
        auto task = doc.update(view, NoteMessage::with_text(Tag::OpenLink, std::string(c.target)));
        EXPECT_EQ(request_of(std::move(task)), c.expected) << c.target;
    }
    Doc bare = Doc::create({ "note.md", "x\n", std::nullopt });
    // A note path without a folder gives nothing to put in front, so the target stays relative.
    EXPECT_EQ(link_target(bare.path, "a.md"), "a.md");
}

TEST(NotePaneUpdate, TodoHintFollowsTheCaret)
{
    Doc doc = doc_of("- [ ] \n\n- [ ] a\n");
    DocView view;
    (void)doc.update(view, NoteMessage { .tag = Tag::FocusChanged, .focused = true });
    EXPECT_EQ(doc.empty_todo, doc.model.blocks[0]->id);
    (void)doc.update(view, NoteMessage::with_selection(Tag::Select, DocSelection::at({ 1, 0 })));
    EXPECT_FALSE(doc.empty_todo);
    (void)doc.update(view, NoteMessage::with_selection(Tag::Select, DocSelection::at({ 0, 0 })));
    EXPECT_TRUE(doc.empty_todo);
    (void)doc.update(view, NoteMessage { .tag = Tag::FocusChanged, .focused = false });
    // Losing the focus clears the hint although the caret has not moved.
    EXPECT_FALSE(doc.empty_todo);
}

TEST(NotePaneUpdate, PastedFallsBackToText)
{
    Doc doc = doc_of("");
    DocView view;
    NoteMessage pasted = NoteMessage::of(Tag::Pasted);
    // An error and no text: there is nothing to insert, and no undo entry may appear.
    pasted.error = "no clipboard";
    (void)doc.update(view, pasted);
    EXPECT_TRUE(doc.undo_stack.empty());
    // The error is still set on the message, and the text goes in all the same. It is read as
    // Markdown, so the stars come out as bold and not as escaped characters.
    pasted.text = "**a**";
    (void)doc.update(view, pasted);
    EXPECT_EQ(markdown(doc), "**a**\n");
}
