/*
 * Presents several shared lists and one owned vector as a single indexed sequence, shared entries
 * first. Construction records where each non-empty list starts, indexing uses those starts to find
 * the right list, and appending, truncating and taking touch only the owned tail.
 */
#include "app/command_palette/model/entry_lists.hpp"

#include "app/command_palette/model/model.hpp"

#include <algorithm>

namespace app::command_palette {

PaletteEntries::PaletteEntries(std::vector<PaletteEntry> own)
    : own_(std::move(own))
{
}

PaletteEntries::PaletteEntries(std::vector<List> lists, std::vector<PaletteEntry> own)
    : own_(std::move(own))
{
    for (auto& list : lists) {
        if (!list || list->empty())
            continue;
        starts_.push_back(shared_count_);
        shared_count_ += list->size();
        lists_.push_back(std::move(list));
    }
}

PaletteEntry const& PaletteEntries::operator[](std::size_t i) const
{
    if (i >= shared_count_)
        return own_[i - shared_count_];
    // upper_bound finds the first start beyond i, so the list before it holds i: with starts 0 and
    // 3, i = 3 gives list 1, entry 0. Skipping empty lists keeps the starts strictly increasing.
    auto const list = std::size_t(std::upper_bound(starts_.begin(), starts_.end(), i) - starts_.begin()) - 1;
    return (*lists_[list])[i - starts_[list]];
}

void PaletteEntries::push_back(PaletteEntry entry)
{
    own_.push_back(std::move(entry));
}

void PaletteEntries::truncate(std::size_t count)
{
    if (count < size())
        own_.resize(std::max(count, shared_count_) - shared_count_);
}

std::vector<PaletteEntry> PaletteEntries::take_own_from(std::size_t first)
{
    auto const from = std::min(std::max(first, shared_count_) - shared_count_, own_.size());
    std::vector<PaletteEntry> taken(std::make_move_iterator(own_.begin() + std::ptrdiff_t(from)), std::make_move_iterator(own_.end()));
    own_.resize(from);
    return taken;
}

}
