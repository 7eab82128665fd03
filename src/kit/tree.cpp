/*
 * Carries widget state from one element tree to the next. A node whose tag still matches is handed
 * to its widget's own diff, which can match the children by position or by key through the methods
 * here. A node whose tag changed is rebuilt with its whole subtree, so the state below it goes
 * too.
 */
#include "kit/tree.hpp"

#include "kit/element.hpp"

#include <optional>
#include <unordered_map>

namespace kit {

Tree Tree::of(Widget const& widget)
{
    Tree t;
    t.tag = widget.tag();
    t.state = widget.state();
    assert(t.state.is_empty() || t.state.tag() == t.tag);
    t.children = widget.children();
    return t;
}

Tree Tree::of(Element const& element)
{
    return of(element.widget());
}

void Tree::diff(Widget const& widget)
{
    if (tag == widget.tag())
        widget.diff(*this);
    else
        *this = of(widget);
}

void Tree::diff(Element const& element)
{
    diff(element.widget());
}

void Tree::diff_children(std::span<Element const> elements)
{
    // Trimmed first, so the loop below cannot index past the elements.
    if (children.size() > elements.size())
        children.resize(elements.size());
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i].diff(elements[i]);
    for (std::size_t i = children.size(); i < elements.size(); ++i)
        children.push_back(of(elements[i]));
}

void Tree::diff_children_keyed(std::span<std::uint64_t const> old_keys, std::span<std::uint64_t const> new_keys,
    std::span<Element const> elements)
{
    assert(new_keys.size() == elements.size());
    // Several children may share a key; each old one is taken once, in order.
    std::unordered_multimap<std::uint64_t, std::size_t> by_key;
    for (std::size_t i = 0; i < old_keys.size() && i < children.size(); ++i)
        by_key.emplace(old_keys[i], i);
    std::vector<Tree> old = std::move(children);
    std::vector<bool> taken(old.size(), false);
    children.clear();
    children.reserve(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        auto [first, last] = by_key.equal_range(new_keys[i]);
        std::optional<std::size_t> match;
        // Equal keys come out of the map in no set order, so the lowest free index is searched
        // for: old keys 7, 7 against new 7, 7, 7 give old 0, old 1 and a fresh tree.
        for (auto it = first; it != last; ++it)
            if (!taken[it->second] && (!match || it->second < *match))
                match = it->second;
        if (match) {
            taken[*match] = true;
            children.push_back(std::move(old[*match]));
            // The key only picks the candidate; a changed tag still starts it afresh.
            children.back().diff(elements[i]);
        } else {
            children.push_back(of(elements[i]));
        }
    }
}

}
