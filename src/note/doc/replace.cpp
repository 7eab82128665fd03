#include "note/doc/replace.hpp"

#include "note/doc/follow.hpp"

#include "base/siphash.hpp"
#include "merge/merge.hpp"
#include "note/markdown.hpp"
#include "note/message.hpp"

namespace note::doc {

DiskText DiskText::of(LoadedNote loaded)
{
    return { share(std::move(loaded.text)), loaded.modified, std::nullopt };
}

Replacement make_ready(Replacement r)
{
    std::string const current = r.content ? r.content->text() : std::string(r.base.view());
    std::string_view const file = r.file.text.view();
    r.stamp = { r.file.hash ? *r.file.hash : base::siphash13(file), r.file.modified };
    r.saved = r.file.text;
    r.text = r.file.text;
    switch (r.how) {
    case Replacing::Reload:
        // Text that reads as the note does leaves it as it is, with the empty block a
        // new note's caret waits in.
        if (reads_as(current, file))
            return r;
        break;
    case Replacing::Revert:
        if (current == file)
            return r;
        break;
    case Replacing::Merge: {
        auto merged = merge::three_way(r.base.view(), current, file);
        if (!merged) {
            // The stamp says the disk holds a text not taken in, so the next save meets
            // the change again.
            r.saved = r.base;
            r.stamp.hash = base::siphash13(r.base.view());
            r.text = {};
            return r;
        }
        if (*merged == current)
            return r;
        r.text = share(std::move(*merged));
        break;
    }
    }
    // The model's Markdown is a part of the text it shows, which a reload or a revert
    // also keeps as the saved text: the file's bytes are held once.
    r.model = markdown::parse(r.text);
    keep_block_ids(r.shown, *r.model);
    r.shown.clear();
    return r;
}

DocTask replace_task(Doc const& note, Replacing how, DiskText file, SharedText base)
{
    Replacement request;
    request.how = how;
    request.document = note.doc_id;
    request.revision = note.revision;
    if (how != Replacing::Merge || note.revision != note.saved_revision)
        request.content = note.content();
    request.shown = note.model.blocks;
    request.base = std::move(base);
    request.file = std::move(file);
    // An answer that never comes leaves the note as it is: its saved text and stamp
    // still say what to merge at the next save.
    return kit::core::blocking<Replacement>([request = std::move(request)]() mutable { return make_ready(std::move(request)); })
        .map([](std::variant<Replacement, kit::core::Incomplete> done) {
            auto* ready = std::get_if<Replacement>(&done);
            if (!ready)
                return DocRequest { DocRequest::Kind::Deliver };
            auto m = NoteMessage::of(NoteMessage::Tag::Replaced);
            m.replacement = std::make_shared<Replacement>(std::move(*ready));
            return DocRequest::deliver(std::move(m));
        });
}

}
