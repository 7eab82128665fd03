/*
 * Checks the undo history of a note and its answer to whether anything is unsaved. The tests drive
 * a Doc and its DocView through scripted or random edits, then compare the Markdown, the
 * selection, the sizes of the undo and redo stacks and the revision. Time comes in as an Instant
 * that each test advances by hand, so whether two edits share an entry is decided by the test and
 * not by how fast it runs. No file is written: a save is played by setting doc.saving and then
 * handing apply_save_result the texts a save would have reported. Several tests state their cases
 * as tables, and a seeded random run covers mixtures that the tables do not list.
 */
#include "doc_driver.hpp"

#include <gtest/gtest.h>

#include <random>

using namespace drive;

namespace {

// One scripted action. Only the field that belongs to its kind is read by run(); the others keep
// their defaults.
struct Op {
    enum class Kind { Type, Backspace, Enter, Select, Wait };
    Kind kind;
    std::string text {};
    DocSelection selection {};
    // Comes on top of the step that the Wait operation itself takes.
    std::chrono::milliseconds wait { 0 };
};

Op typed(std::string text) { return { Op::Kind::Type, std::move(text) }; }
Op bksp() { return { Op::Kind::Backspace }; }
Op enter_key() { return { Op::Kind::Enter }; }
Op select(DocPos anchor, DocPos caret) { return { Op::Kind::Select, {}, { anchor, caret } }; }
Op caret(std::uint64_t block, std::uint64_t offset) { return select({ block, offset }, { block, offset }); }
Op wait(std::chrono::milliseconds ms) { return { Op::Kind::Wait, {}, {}, ms }; }

// Each operation takes 100 ms of the fake clock.
constexpr auto STEP = 100ms;

// Moves the clock before each operation, so the first one happens at 100 ms and selecting costs
// time too. The caller's clock is changed and keeps its value afterwards. With wait(799ms) between
// two letters, the gap is 799 + 100 for the wait + 100 for the second letter = 999 ms.
void run(Doc& doc, DocView& view, std::vector<Op> const& ops, Instant& now)
{
    for (auto const& op : ops) {
        now += STEP;
        switch (op.kind) {
        case Op::Kind::Type:
            type(doc, view, op.text, now);
            break;
        case Op::Kind::Backspace:
            backspace(doc, view, now);
            break;
        case Op::Kind::Enter:
            enter(doc, view, now);
            break;
        case Op::Kind::Select:
            doc.set_selection(view, op.selection);
            break;
        case Op::Kind::Wait:
            now += op.wait;
            break;
        }
    }
}

// Writes anchor before caret, without sorting them, so a selection made backwards reads
// differently from the same range made forwards. "0:2-1:1" runs from offset 2 in block 0 to offset
// 1 in block 1.
std::string sel_text(DocSelection s)
{
    return std::to_string(s.anchor.block) + ":" + std::to_string(s.anchor.offset) + "-" + std::to_string(s.caret.block)
        + ":" + std::to_string(s.caret.offset);
}

}

TEST(NoteUndo, EditSequencesUndoAndRedo)
{
    // Offsets count within a block's text without its Markdown. In "**abcd**" the caret 0:2 stands
    // between b and c, and in "- [ ] task" 0:4 is the end of the word.
    struct Case {
        char const* name;
        std::string note;
        std::vector<Op> ops;
        std::string after;
        std::string selection_after;
        // The expected size of the undo stack after the edits, and of the redo stack once all of
        // them are undone.
        std::size_t entries;
        // The selection as it stood just before the first edit that was recorded, not the one the
        // view began with. A row that selects 0:0-0:5 and types over it must get that whole range
        // back.
        std::string selection_undone;
    } const cases[] = {
        { "typing a word is one entry", "", { typed("a"), typed("b"), typed("c") }, "abc\n", "0:3-0:3", 1, "0:0-0:0" },
        { "typing into bold keeps it bold", "**abcd**\n", { caret(0, 2), typed("X") }, "**abXcd**\n", "0:3-0:3", 1, "0:2-0:2" },
        { "enter splits a paragraph", "hello\n", { caret(0, 2), enter_key() }, "he\n\nllo\n", "1:0-1:0", 1, "0:2-0:2" },
        { "typing over a selection starts an entry", "hello world\n", { select({ 0, 0 }, { 0, 5 }), typed("bye"), typed("!") },
            "bye! world\n", "0:4-0:4", 2, "0:0-0:5" },
        { "backspace at the very start changes nothing", "hello\n", { caret(0, 0), bksp() }, "hello\n", "0:0-0:0", 0, "0:0-0:0" },
        { "backspace joins paragraphs", "a\n\nb\n", { caret(1, 0), bksp() }, "ab\n", "0:1-0:1", 1, "1:0-1:0" },
        { "typing and backspace coalesce", "x\n", { caret(0, 1), typed("y"), typed("z"), bksp() }, "xy\n", "0:2-0:2", 1, "0:1-0:1" },
        { "a pause of a second starts an entry", "", { typed("a"), wait(900ms), typed("b") }, "ab\n", "0:2-0:2", 2, "0:0-0:0" },
        { "a pause under a second joins", "", { typed("a"), wait(799ms), typed("b") }, "ab\n", "0:2-0:2", 1, "0:0-0:0" },
        { "moving the caret starts an entry", "ab\n", { caret(0, 1), typed("x"), caret(0, 0), typed("y") }, "yaxb\n", "0:1-0:1", 2,
            "0:1-0:1" },
        { "typing across blocks", "# Head\n\npara\n", { select({ 0, 2 }, { 1, 1 }), typed("Z") }, "# HeZara\n", "0:3-0:3", 1,
            "0:2-1:1" },
        { "typing in a heading", "# Title\n", { caret(0, 5), typed(" x") }, "# Title x\n", "0:7-0:7", 1, "0:5-0:5" },
        { "typing in a todo", "- [ ] task\n", { caret(0, 4), typed(" now") }, "- [ ] task now\n", "0:8-0:8", 1, "0:4-0:4" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = doc_of(c.note);
        DocView view;
        // Taken from the document and not from c.note, so the undo check does not depend on how an
        // empty note is written out.
        std::string const original = markdown(doc);
        Instant now {};
        run(doc, view, c.ops, now);
        EXPECT_EQ(markdown(doc), c.after);
        EXPECT_EQ(sel_text(view.selection), c.selection_after);
        EXPECT_EQ(doc.undo_stack.size(), c.entries);
        // Read before undoing, because undo and redo move the revision forward as well.
        std::uint64_t const revision = doc.revision;

        undo_all(doc, view);
        EXPECT_EQ(markdown(doc), original);
        EXPECT_EQ(sel_text(view.selection), c.selection_undone);
        EXPECT_EQ(doc.redo_stack.size(), c.entries);

        redo_all(doc, view);
        EXPECT_EQ(markdown(doc), c.after);
        EXPECT_EQ(sel_text(view.selection), c.selection_after);
        // The revision never goes back: each undone entry adds one and each redone entry adds one.
        // Two entries give + 4, and a case without entries leaves it as it was.
        EXPECT_EQ(doc.revision, revision + 2 * c.entries);
        // Redoing leads away from the file's text again, so the note must count as unsaved. The
        // row that recorded nothing is left out of this check.
        EXPECT_TRUE(c.entries == 0 || doc.has_unsaved_changes());
    }
}

// Two limits decide whether typing joins the open entry. The gap since the last edit must stay
// under a second, and the time since the group began is bounded at five seconds. Both are needed,
// as steady typing would otherwise grow a single entry without end.
TEST(NoteUndo, CoalescingFollowsTheClock)
{
    struct Case {
        char const* name;
        // The pauses between letters; the first letter is typed at time zero, so n gaps mean n + 1
        // letters. Six gaps of 900 ms put the last letter at 5400 ms and start a second entry,
        // while five gaps of 999 ms end at 4995 ms and stay in one.
        std::vector<std::chrono::milliseconds> gaps;
        std::size_t entries;
    } const cases[] = {
        { "steady typing", { 500ms, 500ms, 500ms }, 1 },
        { "just under a second", { 999ms }, 1 },
        { "a whole second", { 1000ms }, 2 },
        { "the group closes at five seconds", { 900ms, 900ms, 900ms, 900ms, 900ms, 900ms }, 2 },
        { "up to just under five seconds", { 999ms, 999ms, 999ms, 999ms, 999ms }, 1 },
        { "past five seconds", { 999ms, 999ms, 999ms, 999ms, 999ms, 999ms }, 2 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = doc_of("");
        DocView view;
        Instant now {};
        type(doc, view, "a", now);
        for (auto gap : c.gaps) {
            now += gap;
            type(doc, view, "a", now);
        }
        EXPECT_EQ(doc.undo_stack.size(), c.entries);
    }

    Doc backwards = doc_of("");
    DocView backwards_view;
    // Starts at ten seconds so that going back three still gives a time after the zero point.
    Instant const now = Instant {} + 10s;
    type(backwards, backwards_view, "a", now);
    // A clock that steps back must not split the entry. Taken as a distance, three seconds would
    // be over the one-second limit, so the sign of the gap matters.
    type(backwards, backwards_view, "b", now - 3s);
    EXPECT_EQ(backwards.undo_stack.size(), 1u);
}

TEST(NoteUndo, AnEditThatChangesNothingLeavesTheHistory)
{
    Doc doc = doc_of("\nx\n");
    DocView view;
    // The clock stands still throughout, so no pause can be the reason for what happens to the
    // history here.
    Instant const now {};
    type(doc, view, "a", now);
    doc.set_selection(view, DocSelection::at({ 0, 0 }));
    // Inserting nothing, and the backspace at the start of the note below, are edits without
    // effect. Neither may add an entry or raise the revision, so both counts stay at the one real
    // edit.
    type(doc, view, "", now);
    doc.set_selection(view, DocSelection::at({ 0, 0 }));
    backspace(doc, view, now);
    EXPECT_EQ(doc.undo_stack.size(), 1u);
    EXPECT_EQ(doc.revision, 1u);
    // The caret was moved after the real edit, and an edit without effect must not leave a group
    // open that later typing could join.
    EXPECT_FALSE(doc.edit_group.has_value());
}

// Makes 501 entries, one more than the limit, so the oldest is dropped. That one held the empty
// note, which is why undoing everything stops at "first" and not at an empty text.
TEST(NoteUndo, KeepsTheNewestFiveHundredEntries)
{
    Doc doc = doc_of("");
    DocView view;
    for (int i = 0; i < 501; ++i) {
        doc.set_selection(view, DocSelection::at({ 0, 0 }));
        type(doc, view, i == 0 ? "first" : "x", Instant {});
        // All edits carry the same time, so the group is closed by hand to make each one an entry
        // of its own.
        doc.end_edit_group();
    }
    EXPECT_EQ(doc.undo_stack.size(), UNDO_LIMIT);
    undo_all(doc, view);
    EXPECT_EQ(markdown(doc), "first\n");
    EXPECT_EQ(doc.redo_stack.size(), UNDO_LIMIT);
    // A new edit after undoing starts another course of history, so the entries waiting to be
    // redone are thrown away.
    type(doc, view, "y", Instant {});
    EXPECT_TRUE(doc.redo_stack.empty());
}

// The entry is recorded in the page and undone after switching to the source, so a snapshot of the
// model has to reach the source editor's text too.
TEST(NoteUndo, UndoInSourceModeRewritesTheEditor)
{
    Doc doc = doc_of("one\n");
    DocView view;
    doc.set_selection(view, DocSelection::at({ 0, 3 }));
    type(doc, view, " two", Instant {});
    (void)doc.toggle_source(view);
    EXPECT_EQ(doc.mode.source->text(), "one two\n");
    (void)doc.undo(view);
    // Undo must not leave source mode. This is an ASSERT because the next line reads through
    // mode.source.
    ASSERT_TRUE(doc.mode.is_source());
    EXPECT_EQ(doc.mode.source->text(), "one\n");
}

// A note undone or redone to exactly its file's text has nothing unsaved; any other
// text has, whichever way the history reached it.
TEST(NoteUndo, BackAtTheFilesTextTheNoteIsSaved)
{
    // Each row starts from a document equal to its file. Going back past a save ends as unsaved:
    // after typing x, saving, typing y and undoing twice, the text is the first one again, but the
    // file now holds the x.
    struct Case {
        char const* name;
        bool source;
        std::vector<std::string> steps; // "type:…", "undo", "redo", "save", "heading"
        bool unsaved;
    } const cases[] = {
        { "typing undone", false, { "type:x", "undo" }, false },
        { "typing undone in the source", true, { "type:x", "undo" }, false },
        { "a heading made body text, undone", false, { "heading", "undo" }, false },
        { "undone then redone", false, { "type:x", "undo", "redo" }, true },
        { "two edits, one undone", false, { "type:x", "type:y", "undo" }, true },
        { "undone past a save", false, { "type:x", "save", "type:y", "undo", "undo" }, true },
        { "undone back to a save", false, { "type:x", "save", "type:y", "undo" }, false },
        { "redone back to a save", false, { "type:x", "save", "undo", "redo" }, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = doc_of("# Title\n\nBody.\n");
        DocView view;
        if (c.source)
            (void)doc.toggle_source(view);
        Instant now {};
        for (auto const& step : c.steps) {
            now += 2s; // each edit an undo step of its own
            if (step.starts_with("type:")) {
                // Both letters go in at the start of the body, so x and then y give "yxBody.". In
                // the source the caret is left where the editor has it, as block positions belong
                // to the page.
                if (!c.source)
                    doc.set_selection(view, DocSelection::at({ 1, 0 }));
                type(doc, view, step.substr(5), now);
            } else if (step == "undo") {
                settle(doc, view, doc.undo(view));
            } else if (step == "redo") {
                settle(doc, view, doc.redo(view));
            } else if (step == "heading") {
                doc.set_selection(view, DocSelection::at({ 0, 0 }));
                settle(doc, view, doc.apply_format(view, FormatCode::Text, 1)); // what the title's "H1" label sends
            } else if (step == "save") {
                auto const text = doc.current_text();
                // Marks a save as under way before its result is applied, as no real save runs
                // here. The result carries the current revision and the same text twice, which
                // means the file holds just what the note does.
                doc.saving = true;
                settle(doc, view, doc.apply_save_result(doc.revision, SavedNote { doc.disk_stamp, std::nullopt, share(text), share(text) }));
            }
        }
        EXPECT_EQ(doc.has_unsaved_changes(), c.unsaved) << doc.current_text();
    }
}

// The file's text coming in is one more undo step, whatever brings it: the note
// counts as saved after it, Ctrl+Z takes it back to the text before (unsaved now, as
// that is not the file's), and once more undoes the edit before that. A row per road.
TEST(NoteUndo, TheFilesTextTakenInIsOneMoreStep)
{
    std::string const edited = "# Title\n\nxBody.\n";
    std::string const changed = "# Title\n\nxBody changed elsewhere.\n";
    // Each road must bring the note from edited to changed; the checks after it are the same for
    // all of them.
    struct Road {
        char const* name;
        std::function<void(Doc&, DocView&)> take_in;
    } const roads[] = {
        { "changed outside, read again", [&](Doc& doc, DocView& view) { settle(doc, view, doc.set_text(disk(changed))); } },
        { "a save merged with a change on disk", [&](Doc& doc, DocView& view) {
             doc.saving = true;
             // The two texts differ here: the first is what the note must hold afterwards, the
             // second what it held when the save began.
             settle(doc, view, doc.apply_save_result(doc.revision, SavedNote { doc.disk_stamp, std::nullopt, share(changed), share(edited) }));
         } },
        { "reverted to the file", [&](Doc& doc, DocView& view) { settle(doc, view, doc.revert_to(disk(changed))); } },
    };
    for (auto const& road : roads) {
        SCOPED_TRACE(road.name);
        Doc doc = doc_of("# Title\n\nBody.\n");
        DocView view;
        doc.set_selection(view, DocSelection::at({ 1, 0 }));
        type(doc, view, "x", Instant {});
        // Saved as typed, so the file's text is what the note takes in next.
        doc.saving = true;
        // The stamp is made from the edited text, so the document's idea of the file matches what
        // was saved before the road is taken.
        settle(doc, view, doc.apply_save_result(doc.revision, SavedNote { stamp_of(edited, std::nullopt), std::nullopt, share(edited), share(edited) }));
        ASSERT_FALSE(doc.has_unsaved_changes());
        road.take_in(doc, view);
        EXPECT_EQ(markdown(doc), changed);
        EXPECT_FALSE(doc.has_unsaved_changes());
        settle(doc, view, doc.undo(view));
        EXPECT_EQ(markdown(doc), edited);
        EXPECT_TRUE(doc.has_unsaved_changes());
        settle(doc, view, doc.undo(view));
        EXPECT_EQ(markdown(doc), "# Title\n\nBody.\n");
        // Two steps lead forward again, the typed x and then the text taken in. The second ends on
        // the file's text, so the note is saved once more without a new save.
        settle(doc, view, doc.redo(view));
        settle(doc, view, doc.redo(view));
        EXPECT_EQ(markdown(doc), changed);
        EXPECT_FALSE(doc.has_unsaved_changes());
    }
}

TEST(NoteUndo, SnapshotsShareUnchangedBlocks)
{
    Doc doc = doc_of("a\n\nb\n\nc\n");
    DocView view;
    // Keeps a handle of its own, so the block lives on through the edit and can be compared with
    // both the snapshot and the current model.
    SharedBlock const untouched = doc.model.blocks[2];
    doc.set_selection(view, DocSelection::at({ 0, 1 }));
    type(doc, view, "x", Instant {});
    ASSERT_EQ(doc.undo_stack.size(), 1u);
    EXPECT_EQ(doc.undo_stack[0].model().blocks[2], untouched);
    EXPECT_EQ(doc.model.blocks[2], untouched);
    // The edited block must be a new object. If the edit wrote into the shared one, the snapshot
    // would change with it and undo would bring back nothing.
    EXPECT_NE(doc.undo_stack[0].model().blocks[0], doc.model.blocks[0]);
}

TEST(NoteUndo, EntriesShareTheChunksOfUnchangedBlocks)
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "paragraph " + std::to_string(i) + "\n\n";
    Doc doc = doc_of(text);
    DocView view;
    // Moving the caret between the edits makes three entries although the time is the same. Blocks
    // 2000 and 2001 are neighbours, block 10 lies far from them.
    for (std::uint64_t block : { 10u, 2000u, 2001u }) {
        doc.set_selection(view, DocSelection::at({ block, 0 }));
        type(doc, view, "x", Instant {});
    }
    ASSERT_EQ(doc.undo_stack.size(), 3u);
    // An entry holds the blocks from before its edit. So entries[1] differs from entries[0] by the
    // change in block 10, and entries[2] from entries[1] by the change in block 2000.
    auto const& entries = doc.undo_stack;
    // Three top chunks and two chunks of 32 pointers below them changed.
    EXPECT_LT(entries[1].blocks.own_bytes(entries[0].blocks), 3000u);
    EXPECT_LT(entries[2].blocks.own_bytes(entries[1].blocks), 3000u);
    // Measured against an empty list nothing is shared, so the full size of 3000 handles must
    // show. This proves that the small numbers above come from sharing.
    EXPECT_GT(entries[0].blocks.own_bytes({}), 3000u * sizeof(SharedBlock));
    undo_all(doc, view);
    EXPECT_EQ(markdown(doc), text);
}

TEST(NoteUndo, CopyRangeCutsBlocksToTheRange)
{
    Doc doc = doc_of("**bold** text\n\n- item\n");
    // The text is "bold text", so offsets 2 to 6 cut out "ld t". The cut runs through both styles
    // and leaves two spans, "ld" in bold and " t" plain.
    auto const one = Doc::copy_range(doc.model, { 0, 2 }, { 0, 6 });
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].text, "ld t");
    ASSERT_EQ(one[0].spans.size(), 2u);
    EXPECT_TRUE(one[0].spans[0].style.bold);
    // A copy can be inserted into the same note, so it needs an id of its own. It also drops the
    // source it was read from, which describes the whole block and not the piece.
    EXPECT_NE(one[0].id, doc.model.blocks[0]->id);
    EXPECT_FALSE(one[0].source);
    EXPECT_FALSE(one[0].source_markdown);

    // Across blocks the first is cut at its front and the last at its end, and each keeps its
    // kind, here the bullet.
    auto const two = Doc::copy_range(doc.model, { 0, 5 }, { 1, 2 });
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].text, "text");
    EXPECT_EQ(two[1].text, "it");
    EXPECT_TRUE(two[1].kind.is(BlockKind::Tag::Bullet));
    // A range whose end lies before its start gives nothing; the caller has to put the two in
    // order.
    EXPECT_TRUE(Doc::copy_range(doc.model, { 1, 0 }, { 0, 0 }).empty());
}

// A new card on a board, then a change elsewhere, then the empty card dropped: the
// other change stays.
TEST(NoteUndo, EndingADiscardedCardEditTakesBackOnlyItsOwnEntry)
{
    for (bool other_edit : { false, true }) {
        SCOPED_TRACE(other_edit ? "ticked a todo meanwhile" : "nothing else");
        Doc doc = doc_of("---\nview: board\n---\n\n## To do\n\n- [ ] task\n");
        DocView view;
        ASSERT_TRUE(doc.board);
        std::string const original = markdown(doc);

        auto before = doc.begin_edit(view);
        std::vector<Block> const card { Block::plain(BlockKind::bullet('-'), "") };
        // Goes in right after the "## To do" heading, which moves the existing task from index 2
        // to 3. The tick further down relies on that.
        doc.model.insert_blocks(2, card);
        std::uint64_t const card_id = doc.model.blocks[2]->id;
        ASSERT_TRUE(doc.finish_edit(std::move(before)));
        note::board::TitleEdit edit;
        edit.id = card_id;
        edit.is_new = true;
        // Ties the card being edited to the entry that inserted it, so that undo can tell whether
        // that entry is still the newest.
        edit.inserted_entry = doc.undo_stack.back().id;
        doc.board->title_edit = edit;

        if (other_edit) {
            auto tick = doc.begin_edit(view);
            block_mut(doc.model.blocks, 3).kind.checked = true;
            ASSERT_TRUE(doc.finish_edit(std::move(tick)));
        }
        std::size_t const entries = doc.undo_stack.size();
        (void)doc.undo(view);
        EXPECT_FALSE(doc.board->title_edit);
        if (other_edit) {
            // With the tick on top, the insertion can't simply be popped. The empty card is
            // removed as a further edit, so the stack grows by one and the tick stays.
            EXPECT_EQ(markdown(doc), "---\nview: board\n---\n\n## To do\n\n- [x] task\n");
            EXPECT_EQ(doc.undo_stack.size(), entries + 1);
        } else {
            // Here the insertion is the newest entry, so it is taken back itself and the stack
            // shrinks by one.
            EXPECT_EQ(markdown(doc), original);
            EXPECT_EQ(doc.undo_stack.size(), entries - 1);
        }
    }
}

namespace {

// Random notes from a few Markdown pieces that read back byte for byte.
std::string generated_note(std::mt19937& random)
{
    // The pieces include characters of several bytes and some built from several code points, such
    // as e with a combining accent and a flag, so that random offsets also fall inside them.
    static char const* const pieces[] = {
        "# Heading\n", "Plain *italic* and **bold** text.\n", "- item\n", "- [ ] todo\n", "- [x] done ✓\n",
        "1. first\n", "> quoted\n", "```js\nlet x;\n```\n", "---\n", "Ünïcödé e\xCC\x81 🇩🇪\n", "[link](https://a.b) `code`\n",
        "| a | b |\n|---|---|\n| 1 | 2 |\n",
    };
    std::string text;
    int const count = std::uniform_int_distribution<int>(1, 8)(random);
    for (int i = 0; i < count; ++i) {
        // The blank line keeps neighbouring pieces apart; without it two of them could be read as
        // one block.
        if (i > 0)
            text += "\n";
        text += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
    }
    return text;
}

// Checks what every block's spans must satisfy: none is empty, no two neighbours have the same
// style, and their lengths add up to the text's size in bytes. "bold text" with its first word
// bold is 4 + 5 = 9. A block without text must therefore have no spans.
bool spans_normalised(DocModel const& model)
{
    for (auto const& block : model.blocks) {
        std::uint64_t total = 0;
        for (std::size_t i = 0; i < block->spans.size(); ++i) {
            if (block->spans[i].len == 0 || (i > 0 && block->spans[i - 1].style == block->spans[i].style))
                return false;
            total += block->spans[i].len;
        }
        if (total != block->text.size())
            return false;
    }
    return true;
}

// Picks any byte offset, the end of the block included, then clamps it, as the raw number may fall
// inside a character. The note must have at least one block, or size() - 1 would wrap round to a
// huge index.
DocPos random_pos(Doc const& doc, std::mt19937& random)
{
    auto const block = std::uniform_int_distribution<std::uint64_t>(0, doc.model.blocks.size() - 1)(random);
    auto const offset = std::uniform_int_distribution<std::uint64_t>(0, doc.model.blocks[block]->text.size())(random);
    return clamp(doc.model, DocPos { block, offset });
}

// Makes one random step, with typing twice as likely as any other. Some steps use the same calls
// as a user's edits; two change the model directly between begin_edit and finish_edit, which is
// what puts such a change into the history.
void random_edit(Doc& doc, DocView& view, std::mt19937& random, Instant now)
{
    static char const* const texts[] = { "a", "Zz ", "é", "🙂", "\n", "**", "# " };
    static char const* const pasted[] = { "**b** x", "- a\n- b", "| a |\n|---|\n| 1 |", "# H\n\np", "\n\n", "x\r\ny" };
    switch (std::uniform_int_distribution<int>(0, 10)(random)) {
    case 0:
        doc.set_selection(view, { random_pos(doc, random), random_pos(doc, random) });
        break;
    case 1:
    case 2:
        type(doc, view, texts[std::uniform_int_distribution<std::size_t>(0, std::size(texts) - 1)(random)], now);
        break;
    case 3:
        backspace(doc, view, now);
        break;
    case 4:
        enter(doc, view, now);
        break;
    case 5: {
        auto before = doc.begin_edit(view);
        // The two positions come in any order, so start() and end() sort them before the copy.
        DocSelection const s { random_pos(doc, random), random_pos(doc, random) };
        auto const copied = Doc::copy_range(doc.model, s.start(), s.end());
        doc.model.insert_blocks(random_pos(doc, random).block, copied);
        doc.finish_edit(std::move(before));
        break;
    }
    case 6: {
        auto before = doc.begin_edit(view);
        std::uint64_t const block = random_pos(doc, random).block;
        // The last block has no next one to join with, so it is removed instead.
        if (block + 1 < doc.model.blocks.size())
            doc.model.join_with_next(block);
        else
            doc.model.remove_block(block);
        // Joining or removing can leave the selection beyond the end of the model, so it is
        // brought back before the edit is finished.
        doc.clamp_selection(view);
        doc.finish_edit(std::move(before));
        break;
    }
    case 7:
        doc.set_selection(view, view.selection);
        break;
    case 8: {
        auto const code = static_cast<FormatCode>(std::uniform_int_distribution<int>(0, 12)(random));
        if (code != FormatCode::Link && code != FormatCode::LinkToNote)
            (void)doc.apply_format(view, code, static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 6)(random)));
        break;
    }
    case 9:
        doc.paste(view, pasted[std::uniform_int_distribution<std::size_t>(0, std::size(pasted) - 1)(random)]);
        break;
    case 10:
        (void)doc.insert_images(view, { "a.png" });
        break;
    }
}

}

TEST(NoteUndo, AnyEditsUndoneGiveTheOriginalBytesBack)
{
    // The seed is fixed, so a failing round comes back on the next run. The distributions may give
    // other values with another standard library, so the same seed need not give the same notes
    // everywhere.
    std::mt19937 random(20261217);
    for (int round = 0; round < 200; ++round) {
        std::string const text = generated_note(random);
        SCOPED_TRACE(text);
        Doc doc = doc_of(text);
        DocView view;
        // A note that did not read back exactly would fail at the end as well and look like a
        // fault of undo, so this is ruled out first.
        ASSERT_EQ(markdown(doc), text);
        Instant now {};
        // At most 60 steps keep the history well below its 500 entries, so none is dropped and
        // undoing can reach the start.
        int const steps = std::uniform_int_distribution<int>(1, 60)(random);
        for (int i = 0; i < steps; ++i) {
            // Up to 1.5 s between steps gives gaps on both sides of the one-second limit, so some
            // edits join and others do not.
            now += std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1500)(random));
            random_edit(doc, view, random, now);
            ASSERT_TRUE(spans_normalised(doc.model)) << "after step " << i;
        }
        undo_all(doc, view);
        EXPECT_EQ(markdown(doc), text);
    }
}

// How a file ends its lines and its byte order mark are the file's: undo takes back
// an edit, not them, and what is typed after it ends its lines as the file does.
TEST(NoteUndo, KeepsTheFilesLineEndingsAndByteOrderMark)
{
    // The literal is split after the byte order mark because a hex escape takes in all the hex
    // digits that follow, and the letter a is one.
    Doc doc = doc_of("\xEF\xBB\xBF" "a\r\n\r\nb\r\n");
    DocView view;
    Instant const now {};
    doc.set_selection(view, DocSelection::at({ 0, 1 }));
    type(doc, view, "x", now);
    undo_all(doc, view);
    EXPECT_EQ(markdown(doc), "\xEF\xBB\xBF" "a\r\n\r\nb\r\n");
    // Undoing everything must not lose the line endings: a new paragraph after b is still set off
    // by \r\n\r\n.
    doc.set_selection(view, DocSelection::at({ 1, 1 }));
    enter(doc, view, now);
    type(doc, view, "c", now);
    EXPECT_EQ(markdown(doc), "\xEF\xBB\xBF" "a\r\n\r\nb\r\n\r\nc\r\n");
}

// What a copy puts on the clipboard: inside one block its text, styles as Markdown,
// without the block's marker; across blocks whole lines with their markers.
TEST(NoteUndo, CopyTextLeavesTheMarkerOfOneBlock)
{
    struct Case {
        char const* note;
        DocPos start;
        DocPos end;
        char const* copied;
    };
    // Offsets count in the text without markers, so 7 to 11 in the bullet is the word bold, and
    // its asterisks are put back on copying. In the code block the asterisks are text themselves
    // and count, which makes 5 to 11 "*code*".
    Case const cases[] {
        { "- Pasted **bold** text\n", { 0, 0 }, { 0, 6 }, "Pasted" },
        { "- Pasted **bold** text\n", { 0, 7 }, { 0, 11 }, "**bold**" },
        { "## Title here\n", { 0, 0 }, { 0, 5 }, "Title" },
        { "```\nsome *code*\n```\n", { 0, 5 }, { 0, 11 }, "*code*" },
        { "a\n\n- Pasted **bold** text\n", { 0, 0 }, { 1, 6 }, "a\n\n- Pasted" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.note);
        Doc doc = doc_of(c.note);
        EXPECT_EQ(Doc::copy_text(doc.model, c.start, c.end), c.copied);
    }
}

// Whatever road brings a note's content back to its file's (undo, typing back, a
// paste back, in the page or the source), the note has nothing unsaved; a note whose
// file changed is compared with the file's new text, never the old.
TEST(NoteUnsaved, BackAtTheFilesContentByAnyRoadTheNoteIsSaved)
{
    using kit::core::editor::Action;
    using kit::core::editor::Kind;
    // Besides the steps listed below there are "sel:B:O:B:O", which selects from anchor to caret,
    // and "wait", which lets two seconds pass. The note starts with "Body." as block 1, so
    // "at:1:5" is its end.
    struct Case {
        char const* name;
        std::vector<std::string> steps; // "at:B:O", "type:…", "bksp", "enter", "paste:…", "source", "src:…", "srcbksp", "save", "reread:…"
        bool unsaved;
    } const cases[] = {
        { "a character typed and taken back", { "at:1:5", "type:x", "bksp" }, false },
        { "three characters typed and taken back", { "at:1:5", "type:abc", "bksp", "bksp", "bksp" }, false },
        { "typed back after a pause (two undo steps)", { "at:1:5", "type:x", "wait", "bksp" }, false },
        { "a character typed and another taken back", { "at:1:5", "type:x", "at:1:4", "bksp" }, true },
        { "the last character deleted and typed back", { "at:1:5", "bksp", "type:." }, false },
        { "a line split and joined again", { "at:1:2", "enter", "bksp" }, false },
        { "a selection pasted back over itself", { "sel:1:0:1:5", "paste:Body.", "at:1:5" }, false },
        { "typed and taken back in the source", { "source", "src:x", "srcbksp" }, false },
        { "typed in the source, one taken back", { "source", "src:xy", "srcbksp" }, true },
        { "typed back after a save", { "at:1:5", "type:x", "save", "bksp", "type:x" }, false },
        { "the saved text left and typed back", { "at:1:5", "type:x", "save", "bksp" }, true },
        { "saved in the source, typed back in the page", { "source", "src:x", "save", "source", "at:1:5", "type:y", "bksp" }, false },
        { "the old text typed back after the file changed", { "reread:# Title\n\nBody!\n", "at:1:5", "bksp", "type:." }, true },
        { "the new text typed back after the file changed", { "reread:# Title\n\nBody!\n", "at:1:5", "bksp", "type:!" }, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = doc_of("# Title\n\nBody.\n");
        DocView view;
        Instant now {};
        for (auto const& step : c.steps) {
            now += 100ms;
            auto const arg = [&](std::size_t at) { return step.substr(at); };
            if (step.starts_with("at:") || step.starts_with("sel:")) {
                std::vector<std::uint64_t> n;
                // Reads a number after each colon; stoull stops at the next one. "sel:1:0:1:5"
                // gives 1, 0, 1, 5. Two numbers set a caret, otherwise four are needed.
                for (std::size_t i = step.find(':'); i != std::string::npos; i = step.find(':', i + 1))
                    n.push_back(std::stoull(step.substr(i + 1)));
                doc.set_selection(view, n.size() == 2 ? DocSelection::at({ n[0], n[1] }) : DocSelection { { n[0], n[1] }, { n[2], n[3] } });
            } else if (step.starts_with("type:")) {
                type(doc, view, arg(5), now);
            } else if (step == "bksp") {
                backspace(doc, view, now);
            } else if (step == "enter") {
                enter(doc, view, now);
            } else if (step == "wait") {
                now += 2s;
            } else if (step.starts_with("paste:")) {
                doc.paste(view, arg(6));
            } else if (step == "source") {
                (void)doc.toggle_source(view);
            } else if (step.starts_with("src:")) {
                // Inserts one character per action, as typing would, so that after "src:xy" a
                // single backspace leaves the x.
                for (char ch : arg(4))
                    doc.perform_source_action(view, Action::insert(std::string(1, ch)), now);
            } else if (step == "srcbksp") {
                doc.perform_source_action(view, Action::edit(Kind::Backspace), now);
            } else if (step == "save") {
                auto const text = doc.current_text();
                doc.saving = true;
                settle(doc, view, doc.apply_save_result(doc.revision, SavedNote { doc.disk_stamp, std::nullopt, share(text), share(text) }));
            } else if (step.starts_with("reread:")) {
                // Stands for the file changing outside: from here on the note is compared with the
                // new text. Typing the old "." back is then unsaved, typing the new "!" is not.
                settle(doc, view, doc.set_text(disk(arg(7))));
            }
        }
        EXPECT_EQ(doc.has_unsaved_changes(), c.unsaved) << doc.current_text();
    }
}
