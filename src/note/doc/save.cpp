#include "base/siphash.hpp"
#include "merge/merge.hpp"
#include "note/doc/editable.hpp"

namespace note::doc {

void Doc::apply_save_result(std::uint64_t saved, SharedText const& base, std::optional<SavedNote> const& result)
{
    saving = false;
    if (!result)
        return;
    saved_revision = saved;
    disk_stamp = result->stamp;
    if (result->new_path)
        path = *result->new_path;
    if (!result->written) {
        saved_text = base;
        return;
    }
    std::string const& written = *result->written;
    // Unedited since the save started, the note's text is the text that was saved.
    std::string const current = revision == saved ? std::string(base.view()) : current_text();
    auto const merged = merge::three_way(base.view(), current, written);
    if (merged) {
        if (*merged != current)
            reload_text(*merged);
        saved_text = share(written);
        return;
    }
    // A conflict keeps the open text; the stamp says the disk holds a text not
    // taken in, so the next save meets the change again.
    saved_text = base;
    disk_stamp.hash = base::siphash13(base.view());
}

}
