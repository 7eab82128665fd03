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
    PaneNote(note::doc::Doc doc)
        : doc_(std::make_shared<note::doc::Doc>(std::move(doc)))
    {
    }
    PaneNote(std::optional<note::doc::Doc> doc)
    {
        if (doc)
            doc_ = std::make_shared<note::doc::Doc>(std::move(*doc));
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

    // How this pane shows the note.
    note::doc::DocView& view() { return doc_->view; }
    note::doc::DocView const& view() const { return doc_->view; }

    // The document out of the pane, as a record of its own.
    std::optional<note::doc::Doc> release()
    {
        if (!doc_)
            return std::nullopt;
        auto taken = std::move(*doc_);
        doc_.reset();
        return taken;
    }

private:
    std::shared_ptr<note::doc::Doc> doc_;
};

}
