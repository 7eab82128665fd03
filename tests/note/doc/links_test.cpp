/*
 * Checks how link targets are entered, applied, removed and opened. Applying the prompt turns the
 * typed target and the stored range into an edit and gives the focus back to the page. Linking and
 * unlinking pass over code blocks, and opening a link yields a request, which is compared here
 * without being carried out.
 */
#include "doc_driver.hpp"

#include <gtest/gtest.h>

using namespace drive;

TEST(NoteLinks, PromptTargets)
{
    struct Case {
        char const* typed;
        DocSelection range;
        std::string after;
    } const cases[] = {
        { "example.com/x", { { 0, 0 }, { 0, 2 } }, "[ab](https://example.com/x) cd\n" },
        { "#anchor", { { 0, 0 }, { 0, 2 } }, "[ab](#anchor) cd\n" },
        { "./a.md", { { 0, 0 }, { 0, 2 } }, "[ab](./a.md) cd\n" },
        { "c:x.y", { { 0, 0 }, { 0, 2 } }, "[ab](c:x.y) cd\n" },
        { "  word  ", { { 0, 3 }, { 0, 5 } }, "ab [cd](word)\n" },
        { "   ", { { 0, 0 }, { 0, 2 } }, "ab cd\n" },
        { "x.org", DocSelection::at({ 0, 3 }), "ab [https://x.org](https://x.org)cd\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.typed);
        Doc doc = doc_of("ab cd\n");
        DocView view;
        // The range is stored in the prompt and the view's selection is left at its default, so
        // the link must land on the range of the prompt.
        view.link_prompt = LinkPrompt { c.typed, c.range };
        auto task = doc.apply_link_prompt(view);
        EXPECT_FALSE(task.is_none());
        EXPECT_FALSE(view.link_prompt);
        EXPECT_TRUE(view.page_focused);
        EXPECT_EQ(markdown(doc), c.after);
        EXPECT_EQ(reread_difference(doc), "");
        if (!c.range.is_empty() && markdown(doc) != "ab cd\n") {
            EXPECT_EQ(view.selection, c.range);
        }
    }
    // With no prompt open there is nothing to apply, and no task comes back.
    Doc closed = doc_of("x\n");
    DocView closed_view;
    EXPECT_TRUE(closed.apply_link_prompt(closed_view).is_none());
}

TEST(NoteLinks, AnEmptyRangeTypesTheTargetInTheCurrentStyle)
{
    Doc doc = doc_of("**bold**\n");
    DocView view;
    view.link_prompt = LinkPrompt { "https://a.b", DocSelection::at({ 0, 2 }) };
    (void)doc.apply_link_prompt(view);
    EXPECT_EQ(markdown(doc), "**bo[https://a.b](https://a.b)ld**\n");
    // The target is typed at offset 2 and is 11 characters long, so the caret ends at 13, behind
    // it.
    EXPECT_EQ(view.selection, DocSelection::at({ 0, 13 }));
}

TEST(NoteLinks, LinkingSkipsCodeAndUnlinkingMerges)
{
    Doc doc = doc_of("one\n\n```\ncode\n```\n\ntwo\n");
    DocView view;
    DocSelection const all { { 0, 0 }, { 2, 3 } };
    // Called on the model directly, which records no undo entry; the single entry counted at the
    // end comes from remove_link.
    doc.model.set_link_on_range(all, "https://x");
    EXPECT_EQ(markdown(doc), "[one](https://x)\n\n```\ncode\n```\n\n[two](https://x)\n");
    EXPECT_TRUE(doc.model.range_is_linked(all));
    // The code block between two linked paragraphs does not spoil the answer for the whole range,
    // but a range of nothing but code does not count as linked.
    EXPECT_FALSE(doc.model.range_is_linked({ { 1, 0 }, { 1, 4 } }));
    doc.set_selection(view, { { 0, 1 }, { 2, 3 } });
    doc.remove_link(view);
    EXPECT_EQ(markdown(doc), "[o](https://x)ne\n\n```\ncode\n```\n\ntwo\n");
    // Once its link is gone, the text must be one span again and not stay split into equal
    // neighbours.
    EXPECT_EQ(doc.model.blocks[2]->spans.size(), 1u);
    EXPECT_EQ(doc.undo_stack.size(), 1u);
}

// Web and mail links go straight out, with the scheme compared regardless of case. Paths and file
// links ask first. The request carries the link unchanged.
TEST(NoteLinks, OpeningAsksForAllButWebLinks)
{
    struct Case {
        std::string link;
        DocRequest::Kind kind;
    } const cases[] = {
        { "https://a.b", DocRequest::Kind::OpenExternally },
        { "HTTPS://A.B", DocRequest::Kind::OpenExternally },
        { "mailto:x@y.z", DocRequest::Kind::OpenExternally },
        { "notes/a.md", DocRequest::Kind::ConfirmOpenLink },
        { "file:///etc/passwd", DocRequest::Kind::ConfirmOpenLink },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(request_of(open_link(c.link)), (DocRequest { c.kind, c.link }));
    }
}
