// A board shows no page: the page's keys, the clipboard and drops, with no card or
// field focused, leave the board's Markdown as it was, whichever road brings them.

#include "board_fixture.hpp"

#include "note/board/messages.hpp"
#include "note/message.hpp"

#include <vector>

namespace {

using namespace board_test;
using note::NoteMessage;
using note::edit::EditAction;
using Tag = NoteMessage::Tag;

NoteMessage edit(EditAction::Kind kind) { return NoteMessage::of_edit(EditAction::of(kind)); }
NoteMessage paste(std::string text) { return NoteMessage::of_edit(EditAction::paste(std::move(text))); }

NoteMessage with_texts(Tag tag, std::vector<std::string> texts, std::string text = {})
{
    NoteMessage m { tag };
    m.texts = std::move(texts);
    m.text = std::move(text);
    return m;
}

}

TEST(BoardPageInputRoads, NothingWritesTextIntoTheBoardsMarkdown)
{
    struct Road {
        char const* name;
        std::vector<NoteMessage> steps;
    };
    Road const roads[] {
        // Ctrl+V, Shift+Insert, the palette's and the Edit menu's Paste: the clipboard's text.
        { "paste", { paste("pasted words") } },
        { "select all, then paste", { edit(EditAction::Kind::SelectAll), paste("pasted words") } },
        { "select all, then a letter", { edit(EditAction::Kind::SelectAll), NoteMessage::of_edit(EditAction::insert("x")) } },
        { "select all, then cut's removal", { edit(EditAction::Kind::SelectAll), edit(EditAction::Kind::DeleteSelection) } },
        { "select all, then bold", { edit(EditAction::Kind::SelectAll), NoteMessage::format(FormatCode::Bold) } },
        { "heading 1", { NoteMessage::format(FormatCode::Text, 1) } },
        { "duplicate line", { edit(EditAction::Kind::Duplicate) } },
        { "move line down", { NoteMessage::of_edit(EditAction::move_lines_down()) } },
        // Image names on the clipboard with no image found: the text comes back.
        { "clipboard image fallback", { with_texts(Tag::Pasted, {}, "pasted words") } },
        { "clipboard image attached", { with_texts(Tag::Pasted, { "attachments/a.png" }) } },
        { "image file dropped", { with_texts(Tag::FilesDropped, { "/pics/a.png" }), with_texts(Tag::ImagesAttached, { "attachments/a.png" }) } },
    };
    std::string const text = FRONT + "## To do\n\n- card\n\n## Done\n";
    for (Road const& road : roads) {
        SCOPED_TRACE(road.name);
        Doc doc = board_of(text);
        DocView view;
        for (NoteMessage const& step : road.steps) {
            auto task = doc.update(view, step);
            EXPECT_EQ(doc.current_text(), text);
            EXPECT_TRUE(doc.board);
            EXPECT_TRUE(doc.undo_stack.empty());
            EXPECT_TRUE(view.selection.is_empty());
            (void)doc.undo(view);
            EXPECT_EQ(doc.current_text(), text);
            (void)task;
        }
    }
}
