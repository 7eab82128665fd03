#pragma once

#include "kit/fwd.hpp"

#include <cassert>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace kit {

// The type identity of a widget's state. Stateless widgets have the empty tag.
using Tag = void const*;

template<typename T>
Tag tag_of()
{
    static char const identity = 0;
    return &identity;
}

// A widget's state, owned by the tree between frames and tagged with its type.
class State {
public:
    State() = default;

    template<typename T, typename... Args>
    static State make(Args&&... args)
    {
        State s;
        s.m_tag = tag_of<T>();
        s.m_value = std::shared_ptr<void>(new T(std::forward<Args>(args)...), [](void* p) { delete static_cast<T*>(p); });
        return s;
    }

    Tag tag() const { return m_tag; }
    bool is_empty() const { return !m_value; }

    // A wrong type is a bug in the widget, not an input.
    template<typename T>
    T& as()
    {
        assert(m_tag == tag_of<T>());
        return *static_cast<T*>(m_value.get());
    }
    template<typename T>
    T const& as() const
    {
        assert(m_tag == tag_of<T>());
        return *static_cast<T const*>(m_value.get());
    }

private:
    Tag m_tag { nullptr };
    std::shared_ptr<void> m_value;
};

// The kit's parallel tree of widget states, matched to each new element tree by
// position and tag.
struct Tree {
    Tag tag { nullptr };
    State state;
    std::vector<Tree> children;

    Tree() = default;
    static Tree of(Widget const&);
    static Tree of(Element const&);

    // Keeps this node when the widget's tag is the same, else starts it afresh.
    void diff(Widget const&);
    void diff(Element const&);
    // Children by position: extra ones dropped, missing ones made.
    void diff_children(std::span<Element const> elements);
    // Children by key: a child keeps its state while its key stays, wherever it moves.
    void diff_children_keyed(std::span<std::uint64_t const> old_keys, std::span<std::uint64_t const> new_keys,
        std::span<Element const> elements);

    template<typename T>
    T& state_as() { return state.as<T>(); }
    template<typename T>
    T const& state_as() const { return state.as<T>(); }
};

}
