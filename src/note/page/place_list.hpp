#pragma once

#include "note/page/block_text.hpp"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace note::page {

struct BlockPlace {
    // The block's content box in widget coordinates.
    float x { 0 };
    float y { 0 };
    float width { 0 };
    float height { 0 };
    std::uint64_t id { 0 };
    // The block's slot, spacing included: the next block's top is this bottom.
    float top { 0 };
    float bottom { 0 };
    std::uint8_t role { ROLE_NONE };
    std::uint8_t last { 0 };
    std::uint8_t alert { 255 };
    bool has_table { false };
    bool has_images { false };
    // The height is guessed from the text: the block lies far from the view and
    // is not shaped yet.
    bool estimated { false };
    // The block reads right to left: its marker stands at its right and its indent
    // grows from the right.
    bool right_to_left { false };

    bool operator==(BlockPlace const&) const = default;
};

// The places of a page's blocks, one per block in document order, read as values in
// widget coordinates. A block that changes height moves every block below it; the
// places are kept in runs that each carry an offset, so that move adds to the offsets
// of the runs below instead of to every place.
class PlaceList {
public:
    static constexpr std::size_t RUN = 64;

    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = BlockPlace;
        using difference_type = std::ptrdiff_t;
        using reference = BlockPlace;
        struct pointer {
            BlockPlace place;
            BlockPlace const* operator->() const { return &place; }
        };

        Iterator() = default;
        Iterator(PlaceList const* list, std::size_t at)
            : m_list(list)
            , m_at(at)
        {
        }
        BlockPlace operator*() const { return (*m_list)[m_at]; }
        pointer operator->() const { return { **this }; }
        BlockPlace operator[](difference_type n) const { return *(*this + n); }
        Iterator& operator++() { return ++m_at, *this; }
        Iterator operator++(int) { return { m_list, m_at++ }; }
        Iterator& operator--() { return --m_at, *this; }
        Iterator operator--(int) { return { m_list, m_at-- }; }
        Iterator& operator+=(difference_type n) { return m_at = static_cast<std::size_t>(static_cast<difference_type>(m_at) + n), *this; }
        Iterator& operator-=(difference_type n) { return *this += -n; }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(Iterator const& a, Iterator const& b)
        {
            return static_cast<difference_type>(a.m_at) - static_cast<difference_type>(b.m_at);
        }
        friend bool operator==(Iterator const& a, Iterator const& b) { return a.m_at == b.m_at; }
        friend auto operator<=>(Iterator const& a, Iterator const& b) { return a.m_at <=> b.m_at; }

    private:
        PlaceList const* m_list { nullptr };
        std::size_t m_at { 0 };
    };

    std::size_t size() const { return m_places.size(); }
    bool empty() const { return m_places.empty(); }
    BlockPlace operator[](std::size_t i) const;
    Iterator begin() const { return { this, 0 }; }
    Iterator end() const { return { this, size() }; }

    void set(std::size_t i, BlockPlace const& place);
    // Moves the places from `first` on down by `dy`.
    void move_from(std::size_t first, float dy);
    // `count` empty places.
    void assign(std::size_t count);
    // Replaces `count` places at `at` by `fresh` empty ones.
    void splice(std::size_t at, std::size_t count, std::size_t fresh);

private:
    // Vertical coordinates relative to their run's offset.
    std::vector<BlockPlace> m_places;
    std::vector<float> m_offsets;
};

}
