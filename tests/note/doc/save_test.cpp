/*
 * Hands made-up save results to a document and checks what it then counts as saved, what text it
 * holds and what can be undone. A test sets the saving flag by hand, may type while it is set, and
 * then passes a result naming the revision that was saved. The outcome turns on three texts: the
 * base the save started from, the text written, and the note as it stands now.
 */
#include "doc_driver.hpp"

#include "base/siphash.hpp"

#include <gtest/gtest.h>

using namespace drive;

namespace {

// A save of the note's current text that found `on_disk` changed meanwhile
// (none: unchanged) and wrote `written` (none: the base).
void finish_save(Doc& doc, DocView& view, std::uint64_t revision, std::string const& base, std::optional<std::string> written)
{
    // Empty when the disk had no change of its own; the stamp below then describes the base.
    SharedText const wrote = written ? share(*written) : SharedText {};
    settle(doc, view, doc.apply_save_result(revision, SavedNote { stamp_of(written.value_or(base), std::nullopt), std::nullopt, wrote, share(base) }));
}

}

TEST(NoteSave, ResultsUpdateRevisionsAndMerge)
{
    struct Case {
        char const* name;
        std::string edit_during_save;
        std::optional<std::string> written;
        std::string after;
        bool saved;
        bool rebuilt;
    } const cases[] = {
        { "clean", "", std::nullopt, "a\n\nb\n\nc\n", true, false },
        { "edited meanwhile", "X", std::nullopt, "Xa\n\nb\n\nc\n", false, false },
        { "changed on disk", "", "a\n\nb\n\nC\n", "a\n\nb\n\nC\n", true, true },
        { "both, apart", "X", "a\n\nb\n\nC\n", "Xa\n\nb\n\nC\n", false, true },
        { "both, the same line", "X", "A\n\nb\n\nc\n", "Xa\n\nb\n\nc\n", false, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = doc_of("a\n\nb\n\nc\n");
        DocView view;
        doc.set_selection(view, DocSelection::at({ 0, 0 }));
        bool const conflict = std::string(c.name) == "both, the same line";
        std::string const base = markdown(doc);
        // Read before the typing, which moves doc.revision on: with X typed, the result covers an
        // older revision and the note stays unsaved.
        std::uint64_t const revision = doc.revision;
        doc.saving = true;
        if (!c.edit_during_save.empty())
            type(doc, view, c.edit_during_save, Instant {});
        finish_save(doc, view, revision, base, c.written);
        EXPECT_FALSE(doc.saving);
        EXPECT_EQ(markdown(doc), c.after);
        // A merged text taken in is an undo step of its own, saved when nothing was
        // typed meanwhile; the steps before it stay.
        EXPECT_EQ(doc.saved_revision, c.rebuilt && c.saved ? doc.revision : revision);
        EXPECT_EQ(doc.has_unsaved_changes(), !c.saved);
        EXPECT_EQ(doc.undo_stack.size(), (c.edit_during_save.empty() ? 0u : 1u) + (c.rebuilt ? 1u : 0u));
        if (conflict) {
            // The written text has A where the note has Xa, so the note keeps its line, and the
            // saved text and hash stay at the base instead of following the written text.
            EXPECT_EQ(text_of(doc.saved_text), base);
            EXPECT_EQ(doc.disk_stamp.hash, base::siphash13(base));
        } else {
            EXPECT_EQ(text_of(doc.saved_text), c.written.value_or(base));
        }
    }
}

TEST(NoteSave, FailureOnlyEndsTheSave)
{
    Doc doc = doc_of("a\n");
    DocView view;
    type(doc, view, "x", Instant {});
    doc.saving = true;
    DiskStamp const stamp = doc.disk_stamp;
    // No result means a failed save: the flag is cleared, but the typed x isn't recorded as saved.
    settle(doc, view, doc.apply_save_result(1, std::nullopt));
    EXPECT_FALSE(doc.saving);
    EXPECT_EQ(doc.saved_revision, 0u);
    EXPECT_EQ(doc.disk_stamp, stamp);

    // The same revision, now saved under another name, which the document takes as its path.
    settle(doc, view, doc.apply_save_result(1, SavedNote { stamp, "Untitled 2.md", {}, share(std::string("xa\n")) }));
    EXPECT_EQ(doc.path, "Untitled 2.md");
    EXPECT_FALSE(doc.has_unsaved_changes());
}
