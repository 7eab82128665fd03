#include "note/doc/editable.hpp"
#include "note/doc/replace.hpp"

namespace note::doc {

DocTask Doc::apply_save_result(std::uint64_t saved, std::optional<SavedNote> const& result)
{
    saving = false;
    if (!result)
        return {};
    saved_revision = saved;
    times_as_file += 1;
    disk_stamp = result->stamp;
    if (result->new_path)
        path = *result->new_path;
    // Until the merge answers, the note is what the save was handed: the next save
    // meets the change on disk again and merges it.
    saved_text = result->handed;
    keep_saved_blocks();
    if (!result->written)
        return {};
    return replace_task(*this, Replacing::Merge, { result->written, result->stamp.modified, result->stamp.hash }, result->handed);
}

}
