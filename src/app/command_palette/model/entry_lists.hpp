#pragma once

// The entries of a palette as lists shared with the palettes built from the same
// library (a notebook's files in one list each), followed by entries of its own (search
// hits, the entries of a palette built from a plain list): a notebook read again
// replaces its list in each palette without copying the others.

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace app::command_palette {

struct PaletteEntry;

class PaletteEntries {
public:
    using List = std::shared_ptr<std::vector<PaletteEntry> const>;

    PaletteEntries() = default;
    PaletteEntries(std::vector<PaletteEntry> own);
    PaletteEntries(std::vector<List> lists, std::vector<PaletteEntry> own = {});

    std::size_t size() const { return shared_count_ + own_.size(); }
    bool empty() const { return size() == 0; }
    PaletteEntry const& operator[](std::size_t i) const;
    PaletteEntry const& front() const { return (*this)[0]; }
    PaletteEntry const& back() const { return (*this)[size() - 1]; }

    std::vector<List> const& lists() const { return lists_; }
    // Appends an entry of the palette's own.
    void push_back(PaletteEntry entry);
    // Drops the entries of its own from the `count`th on (at most the entries of its
    // own are dropped).
    void truncate(std::size_t count);
    // The entries of its own from the `first`th on, moved out.
    std::vector<PaletteEntry> take_own_from(std::size_t first);

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = PaletteEntry;
        using difference_type = std::ptrdiff_t;
        using pointer = PaletteEntry const*;
        using reference = PaletteEntry const&;

        const_iterator() = default;
        const_iterator(PaletteEntries const* entries, std::size_t i) : entries_(entries), i_(i) { }
        reference operator*() const { return (*entries_)[i_]; }
        pointer operator->() const { return &(*entries_)[i_]; }
        reference operator[](difference_type n) const { return (*entries_)[std::size_t(difference_type(i_) + n)]; }
        const_iterator& operator++() { ++i_; return *this; }
        const_iterator operator++(int) { auto before = *this; ++i_; return before; }
        const_iterator& operator--() { --i_; return *this; }
        const_iterator operator--(int) { auto before = *this; --i_; return before; }
        const_iterator& operator+=(difference_type n) { i_ = std::size_t(difference_type(i_) + n); return *this; }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) { return difference_type(a.i_) - difference_type(b.i_); }
        friend bool operator==(const_iterator a, const_iterator b) { return a.i_ == b.i_; }
        friend auto operator<=>(const_iterator a, const_iterator b) { return a.i_ <=> b.i_; }

    private:
        PaletteEntries const* entries_ { nullptr };
        std::size_t i_ { 0 };
    };
    using iterator = const_iterator;

    const_iterator begin() const { return { this, 0 }; }
    const_iterator end() const { return { this, size() }; }

private:
    std::vector<List> lists_ {};
    // Where each list begins among the entries.
    std::vector<std::size_t> starts_ {};
    std::size_t shared_count_ { 0 };
    std::vector<PaletteEntry> own_ {};
};

}
