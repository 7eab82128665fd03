#pragma once

#include "note/doc/editable.hpp"
#include "note/doc/replace.hpp"
#include "note/message.hpp"
#include "note/edit/delete.hpp"
#include "note/markdown.hpp"

#include "../model_text.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

// Edits as the note editor makes them, each one edit transaction at the main
// selection, on a clock the test moves by hand.
namespace drive {

using namespace note::doc;
using namespace std::chrono_literals;

// The request a task that only reports one gives.
inline DocRequest request_of(DocTask task)
{
    auto node = std::move(task).node();
    auto* done = std::get_if<kit::core::task::Done>(&node.action);
    EXPECT_NE(done, nullptr);
    return done ? kit::core::take_message<DocRequest>(std::move(done->message)) : DocRequest {};
}

// The answers a task's jobs end in, run here as the blocking pool would run them.
inline void answers_of(kit::core::task::Node const& node, std::vector<kit::core::MessageMap> maps, std::vector<DocRequest>& out)
{
    using namespace kit::core::task;
    std::optional<kit::core::AnyMessage> m;
    if (auto const* batch = std::get_if<Batch>(&node.action)) {
        for (auto const& n : batch->tasks)
            answers_of(n, maps, out);
    } else if (auto const* map = std::get_if<Map>(&node.action)) {
        maps.insert(maps.begin(), map->map);
        answers_of(*map->inner, std::move(maps), out);
    } else if (auto const* blocking = std::get_if<Blocking>(&node.action)) {
        m = blocking->job();
    } else if (auto const* done = std::get_if<Done>(&node.action)) {
        m = done->message;
    }
    if (!m)
        return;
    for (auto const& f : maps)
        m = f(std::move(*m));
    out.push_back(kit::core::take_message<DocRequest>(std::move(*m)));
}

// Runs the note's jobs and hands their answers back to it, until none is left.
inline void settle(Doc& doc, DocView& view, DocTask task)
{
    std::vector<DocRequest> answers;
    answers_of(std::move(task).node(), {}, answers);
    for (auto const& answer : answers)
        if (answer.kind == DocRequest::Kind::Deliver && answer.message)
            settle(doc, view, doc.update(view, *answer.message));
}

// A file's text as the note is handed it, its stamp taken with the parse.
inline DiskText disk(std::string text)
{
    return { share(std::move(text)), std::nullopt, std::nullopt };
}

inline Doc doc_of(std::string text)
{
    return Doc::create({ "note.md", std::move(text), std::nullopt });
}

inline std::string markdown(Doc const& doc)
{
    return note::markdown::write(doc.model);
}

// Typing coalesces only into an empty selection.
inline void type(Doc& doc, DocView& view, std::string_view text, Instant now)
{
    bool const coalesces = view.selection.is_empty();
    SpanStyle const style = doc.current_style(view);
    auto before = doc.begin_edit(view);
    DocSelection const selection = clamp(doc.model, view.selection);
    doc.model.delete_range(selection.start(), selection.end());
    DocPos const after = doc.model.insert_text(selection.start().block, selection.start().offset, text, style);
    view.selection = DocSelection::at(after);
    view.pending_style.reset();
    doc.finish_edit(std::move(before), coalesces ? Coalesce::Yes : Coalesce::No, now);
}

inline void backspace(Doc& doc, DocView& view, Instant now)
{
    bool const coalesces = view.selection.is_empty();
    auto before = doc.begin_edit(view);
    DocPos const after = note::edit::delete_backward(doc.model, clamp(doc.model, view.selection), note::edit::DeleteUnit::Grapheme);
    view.selection = DocSelection::at(clamp(doc.model, after));
    doc.finish_edit(std::move(before), coalesces ? Coalesce::Yes : Coalesce::No, now);
}

inline void enter(Doc& doc, DocView& view, Instant now)
{
    auto before = doc.begin_edit(view);
    DocSelection const selection = clamp(doc.model, view.selection);
    doc.model.delete_range(selection.start(), selection.end());
    DocPos const after = doc.model.split_block(selection.start().block, selection.start().offset);
    view.selection = DocSelection::at(after);
    doc.finish_edit(std::move(before), Coalesce::No, now);
}

// The model's blocks as readable lines, numbered items by the number they show:
// a written list gives each item its shown number as its own.
inline std::string shown_text(DocModel const& model)
{
    auto const numbers = list_numbers(model.blocks);
    std::string out;
    for (std::size_t i = 0; i < model.blocks.size(); ++i) {
        Block block = *model.blocks[i];
        if (numbers[i])
            block.kind.start = *numbers[i];
        out += test::block_text(block) + "\n";
    }
    return out;
}

// The Markdown written for the note reads back as the same blocks, texts and spans.
inline std::string reread_difference(Doc const& doc)
{
    std::string const written = markdown(doc);
    std::string const before = shown_text(doc.model);
    std::string const after = shown_text(note::markdown::parse(written));
    return before == after ? std::string() : "written:\n" + written + "\nmodel:\n" + before + "\nreread:\n" + after;
}

inline void undo_all(Doc& doc, DocView& view)
{
    while (!doc.undo_stack.empty())
        (void)doc.undo(view);
}

inline void redo_all(Doc& doc, DocView& view)
{
    while (!doc.redo_stack.empty())
        (void)doc.redo(view);
}

}
