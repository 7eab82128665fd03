#include "note/doc/follow.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace note::doc {

namespace {

// Where one block's text changed: the bytes before `start`, and those from `old_end`
// on in the old text (`new_end` in the new one), are the same in both.
struct TextChange {
    std::uint64_t start { 0 };
    std::uint64_t old_end { 0 };
    std::uint64_t new_end { 0 };
};

std::size_t common_suffix(std::string_view a, std::string_view b, std::size_t at_most)
{
    std::size_t n = 0;
    while (n < at_most && a[a.size() - 1 - n] == b[b.size() - 1 - n])
        ++n;
    return n;
}

TextChange change_between(std::string_view old, std::string_view now)
{
    std::size_t const shorter = std::min(old.size(), now.size());
    auto const prefix = static_cast<std::size_t>(std::mismatch(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(shorter), now.begin()).first - old.begin());
    std::size_t const suffix = common_suffix(old, now, shorter - prefix);
    return { prefix, old.size() - suffix, now.size() - suffix };
}

// An offset of the old text in the new one: before the change it stays, after it it
// moves by what the change put in or took out, inside it (its text went) it goes to
// where the change starts.
std::uint64_t moved_offset(TextChange const& change, std::uint64_t offset)
{
    if (offset >= change.old_end && offset > change.start)
        return offset - change.old_end + change.new_end;
    return std::min(offset, change.start);
}

// Places and ranges of the blocks before a change, in the blocks after it. A block is
// followed by its id; places are clamped only at the end.
class Follow {
public:
    Follow(std::span<SharedBlock const> before, DocModel const& after)
        : m_before(before)
        , m_after(after)
    {
    }

    DocSelection selection(DocSelection s) { return clamp(m_after, DocSelection { place(s.anchor), place(s.caret) }); }

    // Whether the text the range acts on (its blocks, and in one block the bytes from
    // its start to its end, both included) changed or went.
    bool touched(DocSelection range)
    {
        DocPos const first = range.start();
        DocPos const last = range.end();
        if (last.block >= m_before.size())
            return true;
        std::optional<std::size_t> const first_now = now_at(first.block);
        for (std::uint64_t i = first.block; i <= last.block; ++i) {
            std::optional<std::size_t> const j = now_at(i);
            if (!j || !first_now || *j != *first_now + (i - first.block))
                return true;
            std::string_view const was = m_before[i]->text;
            std::string_view const now = m_after.blocks[*j]->text;
            if (was == now)
                continue;
            if (first.block != last.block)
                return true;
            TextChange const change = change_between(was, now);
            if (change.start <= last.offset && change.old_end >= first.offset)
                return true;
        }
        return false;
    }

private:
    // Where the block that stood at `index` stands now, when it is still there.
    std::optional<std::size_t> now_at(std::size_t index)
    {
        std::uint64_t const id = m_before[index]->id;
        // Typing, Enter and Backspace leave a block at its index or next to it.
        for (std::size_t j : { index, index + 1, index - 1 }) {
            if (j < m_after.blocks.size() && m_after.blocks[j]->id == id)
                return j;
        }
        if (!m_ids) {
            m_ids.emplace();
            for (std::size_t j = 0; j < m_after.blocks.size(); ++j)
                m_ids->emplace(m_after.blocks[j]->id, j);
        }
        if (auto const found = m_ids->find(id); found != m_ids->end())
            return found->second;
        return parsed_anew() ? same_text_at(index) : std::nullopt;
    }

    // Not one block kept its id: the text was parsed anew (a reload, the source shown as
    // the page again). The blocks before and after the part that changed are then
    // followed by their text.
    bool parsed_anew()
    {
        if (!m_parsed_anew) {
            m_parsed_anew = std::none_of(m_before.begin(), m_before.end(), [&](SharedBlock const& b) { return m_ids->contains(b->id); });
            if (!*m_parsed_anew)
                return false;
            std::size_t const shorter = std::min(m_before.size(), m_after.blocks.size());
            auto same = [&](std::size_t i, std::size_t j) { return m_before[i]->text == m_after.blocks[j]->text; };
            while (m_same_first < shorter && same(m_same_first, m_same_first))
                ++m_same_first;
            while (m_same_last < shorter - m_same_first && same(m_before.size() - 1 - m_same_last, m_after.blocks.size() - 1 - m_same_last))
                ++m_same_last;
        }
        return *m_parsed_anew;
    }

    std::optional<std::size_t> same_text_at(std::size_t index) const
    {
        if (index < m_same_first)
            return index;
        if (index >= m_before.size() - m_same_last)
            return index - m_before.size() + m_after.blocks.size();
        return std::nullopt;
    }

    DocPos place(DocPos pos)
    {
        if (pos.block >= m_before.size())
            return pos;
        std::string_view const was = m_before[pos.block]->text;
        std::uint64_t const offset = std::min<std::uint64_t>(pos.offset, was.size());
        if (std::optional<std::size_t> const j = now_at(pos.block))
            return place_in_kept(pos.block, *j, offset);
        // The block went: to where its text went, else to where it stood.
        for (std::size_t k = pos.block; k-- > 0;) {
            if (std::optional<std::size_t> const j = now_at(k))
                return place_after(k, *j, was, offset);
        }
        for (std::size_t k = pos.block + 1; k < m_before.size(); ++k) {
            if (std::optional<std::size_t> const j = now_at(k))
                return { *j, 0 };
        }
        // Not one block stayed (the text was parsed anew): the place is clamped.
        return pos;
    }

    // A place in the block that stood at `index` and now stands at `j`.
    DocPos place_in_kept(std::size_t index, std::size_t j, std::uint64_t offset)
    {
        std::string_view const was = m_before[index]->text;
        std::string_view const now = m_after.blocks[j]->text;
        if (was == now)
            return { j, offset };
        TextChange const change = change_between(was, now);
        // Split (Enter): the block lost its end, which begins a new block right after it.
        bool const lost_end = change.new_end == change.start && change.old_end == was.size() && offset > change.start;
        if (lost_end && j + 1 < m_after.blocks.size()) {
            bool const next_is_new = index + 1 >= m_before.size() || m_before[index + 1]->id != m_after.blocks[j + 1]->id;
            if (next_is_new && m_after.blocks[j + 1]->text.starts_with(was.substr(change.start)))
                return { j + 1, offset - change.start };
        }
        return { j, moved_offset(change, offset) };
    }

    // A place in a block that went, `was` its text, whose nearest block before that
    // stayed stood at `index` and stands at `j`: a merge or a deletion across blocks
    // left the block's end at the end of that one, else the place goes to where that
    // block's change starts (its end when it did not change).
    DocPos place_after(std::size_t index, std::size_t j, std::string_view was, std::uint64_t offset)
    {
        std::string_view const kept_was = m_before[index]->text;
        std::string_view const now = m_after.blocks[j]->text;
        std::uint64_t const start = kept_was == now ? now.size() : change_between(kept_was, now).start;
        std::string_view const joined = now.substr(start);
        std::size_t const tail = common_suffix(was, joined, std::min(was.size(), joined.size()));
        if (offset >= was.size() - tail)
            return { j, now.size() - (was.size() - offset) };
        return { j, start };
    }

    std::span<SharedBlock const> m_before;
    DocModel const& m_after;
    std::optional<std::unordered_map<std::uint64_t, std::size_t>> m_ids;
    std::optional<bool> m_parsed_anew;
    // How many blocks at the start and at the end read the same after as before.
    std::size_t m_same_first { 0 };
    std::size_t m_same_last { 0 };
};

}

void keep_block_ids(std::span<SharedBlock const> before, DocModel& after)
{
    auto& now = after.blocks;
    auto same = [&](std::size_t i, std::size_t j) { return Block::same_content(*before[i], *now[j]); };
    auto keep = [&](std::size_t i, std::size_t j, bool content) {
        now[j]->id = before[i]->id;
        if (content)
            now[j]->revision = before[i]->revision;
    };
    std::size_t const shorter = std::min(before.size(), now.size());
    std::size_t first = 0;
    while (first < shorter && same(first, first))
        keep(first, first, true), ++first;
    std::size_t last = 0;
    while (last < shorter - first && same(before.size() - 1 - last, now.size() - 1 - last))
        keep(before.size() - 1 - last, now.size() - 1 - last, true), ++last;

    // Between them, the blocks that read the same are matched in order by their text.
    std::size_t const old_end = before.size() - last;
    std::size_t const new_end = now.size() - last;
    std::unordered_map<std::string_view, std::vector<std::size_t>> by_text;
    for (std::size_t i = old_end; i-- > first;)
        by_text[before[i]->text].push_back(i);
    std::vector<std::pair<std::size_t, std::size_t>> matched;
    std::size_t next_old = first;
    for (std::size_t j = first; j < new_end; ++j) {
        auto found = by_text.find(now[j]->text);
        if (found == by_text.end())
            continue;
        auto& olds = found->second;
        while (!olds.empty() && olds.back() < next_old)
            olds.pop_back();
        if (olds.empty() || !same(olds.back(), j))
            continue;
        keep(olds.back(), j, true);
        matched.emplace_back(olds.back(), j);
        next_old = olds.back() + 1;
        olds.pop_back();
    }
    // A changed run that kept its length: each block is the one in its place, edited.
    matched.emplace_back(old_end, new_end);
    std::pair<std::size_t, std::size_t> from { first, first };
    for (auto const& [i, j] : matched) {
        if (i - from.first == j - from.second)
            for (std::size_t k = 0; k < i - from.first; ++k)
                keep(from.first + k, from.second + k, false);
        from = { i + 1, j + 1 };
    }
}

bool follow_change(Doc const& doc, std::span<SharedBlock const> before, DocView& view)
{
    Follow follow(before, doc.model);
    DocSelection const was = view.selection;
    view.selection = follow.selection(view.selection);
    for (DocSelection& extra : view.extra_selections)
        extra = follow.selection(extra);
    // A board shows no carets of its own; the page's menus are not drawn over the source
    // or a board.
    bool const page = doc.shows_page();
    if (doc.board) {
        view.extra_selections.clear();
        view.page_focused = false;
    }
    doc.normalize_selections(view);
    bool closed = false;
    auto follow_menu = [&](auto& menu) {
        if (!menu)
            return;
        if (page && !follow.touched(menu->range)) {
            menu->range = follow.selection(menu->range);
            return;
        }
        menu.reset();
        closed = true;
    };
    follow_menu(view.link_prompt);
    follow_menu(view.link_picker);
    follow_menu(view.due_menu);
    follow_menu(view.tag_menu);
    // The slash menu acts on the selection.
    if (view.slash_menu && (!page || follow.touched(was))) {
        view.slash_menu.reset();
        closed = true;
    }
    view.pending_style.reset();
    doc.retain_folded(view);
    doc.refresh_find(view);
    return closed;
}

}
