#pragma once

// The note a pane shows: a document that other panes may show at the same time, and
// how this pane shows it (its carets, find bar, menus and widget ids).

#include "note/doc/editable.hpp"

#include <memory>
#include <optional>

namespace app {

class PaneNote {
public:
    PaneNote() = default;
    PaneNote(std::nullopt_t) { }
    // A note comes into a pane with its caret where the last pane that let it go left
    // it: at the start of a note just read.
    PaneNote(note::doc::Doc doc)
        : doc_(std::make_shared<note::doc::Doc>(std::move(doc)))
    {
        view_.selection = note::doc::clamp(doc_->model, doc_->left_at);
    }
    PaneNote(std::optional<note::doc::Doc> doc)
    {
        if (doc)
            *this = PaneNote(std::move(*doc));
    }
    PaneNote(PaneNote&&) noexcept = default;
    PaneNote& operator=(PaneNote&&) noexcept = default;

    explicit operator bool() const { return doc_ != nullptr; }
    bool has_value() const { return doc_ != nullptr; }
    note::doc::Doc* operator->() { return doc_.get(); }
    note::doc::Doc const* operator->() const { return doc_.get(); }
    note::doc::Doc& operator*() { return *doc_; }
    note::doc::Doc const& operator*() const { return *doc_; }
    void reset() { doc_.reset(); }

    // How this pane shows the note. Handed out to be changed, it marks the pane as the
    // one that acts on the note in this update: a change of the note then went through
    // this view, which other panes follow.
    note::doc::DocView& view()
    {
        acting_ = true;
        return view_;
    }
    note::doc::DocView const& view() const { return view_; }

    // Whether the note changed since this pane last took its changes (only kept while
    // another pane shows it too), and whether it acted in this update.
    bool changed_since_seen() const { return doc_ && (seen_ != doc_->model.blocks || shows_other_view()); }
    // Whether the pane shows another view of the note (page, source, board) than when
    // it last took its changes: a switch made through another pane replaced it.
    bool shows_other_view() const { return doc_ && seen_view_ != shown_view(); }
    bool acted() const { return acting_; }
    // The blocks as this pane last knew them, and that it knows them as they are now.
    std::vector<note::doc::SharedBlock> const& seen() const { return seen_; }
    void mark_seen()
    {
        seen_ = doc_->model.blocks;
        seen_view_ = shown_view();
        acting_ = false;
    }
    void end_update() { acting_ = false; }

    // The same document, shown by one more pane with a view of its own, its caret at
    // the start; both know the note as it is now.
    PaneNote share()
    {
        PaneNote shared;
        shared.doc_ = doc_;
        seen_ = doc_->model.blocks;
        seen_view_ = shown_view();
        shared.seen_ = seen_;
        shared.seen_view_ = seen_view_;
        return shared;
    }
    // Another pane shows the same document.
    bool shared() const { return doc_.use_count() > 1; }
    bool same_document(PaneNote const& other) const { return doc_ && doc_ == other.doc_; }

    // The document out of the pane, as a record of its own; none while another pane
    // still shows it, as it stays there.
    std::optional<note::doc::Doc> release()
    {
        if (!doc_)
            return std::nullopt;
        if (shared()) {
            doc_.reset();
            return std::nullopt;
        }
        auto taken = std::move(*doc_);
        doc_.reset();
        taken.left_at = view_.selection;
        return taken;
    }

private:
    note::doc::NoteView shown_view() const
    {
        if (doc_->board)
            return note::doc::NoteView::Board;
        return doc_->mode.is_source() ? note::doc::NoteView::Source : note::doc::NoteView::Page;
    }

    note::doc::DocView view_;
    std::shared_ptr<note::doc::Doc> doc_;
    std::vector<note::doc::SharedBlock> seen_;
    note::doc::NoteView seen_view_ { note::doc::NoteView::Page };
    bool acting_ { false };
};

}
