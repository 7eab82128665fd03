/*
 * Converts between stored places, whose vertical coordinates are relative to their run's offset,
 * and places in widget coordinates, back and forth on each read and write. Index i goes with
 * offset i / RUN, so a change in the number of places has to regroup the runs.
 */
#include "note/page/place_list.hpp"

#include <algorithm>

namespace note::page {

namespace {

BlockPlace moved(BlockPlace place, float dy)
{
    place.y += dy;
    place.top += dy;
    place.bottom += dy;
    return place;
}

}

BlockPlace PlaceList::operator[](std::size_t i) const
{
    return moved(m_places[i], m_offsets[i / RUN]);
}

void PlaceList::set(std::size_t i, BlockPlace const& place)
{
    m_places[i] = moved(place, -m_offsets[i / RUN]);
}

void PlaceList::move_from(std::size_t first, float dy)
{
    std::size_t const run = first / RUN;
    // Only the run holding `first` is moved place by place: with 200 places and `first` 70, places
    // 70 to 127 change, then offsets 2 and 3.
    std::size_t const run_end = std::min(size(), (run + 1) * RUN);
    for (std::size_t i = first; i < run_end; ++i)
        m_places[i] = moved(m_places[i], dy);
    for (std::size_t r = run + 1; r < m_offsets.size(); ++r)
        m_offsets[r] += dy;
}

void PlaceList::assign(std::size_t count)
{
    m_places.assign(count, {});
    m_offsets.assign(count / RUN + 1, 0);
}

void PlaceList::splice(std::size_t at, std::size_t count, std::size_t fresh)
{
    std::size_t const kept = std::min(count, fresh);
    for (std::size_t i = at; i < at + kept; ++i)
        set(i, {});
    if (count == fresh)
        return;
    // The places after move to other runs: every offset is taken into its places first.
    for (std::size_t i = 0; i < size(); ++i)
        m_places[i] = (*this)[i];
    auto const from = m_places.begin() + static_cast<std::ptrdiff_t>(at + kept);
    if (count > kept)
        m_places.erase(from, from + static_cast<std::ptrdiff_t>(count - kept));
    else
        m_places.insert(from, fresh - kept, BlockPlace {});
    // The places hold widget coordinates by now, so their new runs start from zero offsets.
    m_offsets.assign(size() / RUN + 1, 0);
}

}
