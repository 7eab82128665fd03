#pragma once

#include "kit/fwd.hpp"
#include "kit/core/message.hpp"
#include "kit/widget.hpp"

#include <concepts>
#include <memory>
#include <type_traits>

namespace kit {

// Owns one widget of a view; a fresh tree of them is built on every rebuild.
class Element {
public:
    template<typename W>
        requires std::derived_from<std::remove_cvref_t<W>, Widget>
    Element(W&& widget)
        : m_widget(std::make_unique<std::remove_cvref_t<W>>(std::forward<W>(widget)))
    {
    }
    explicit Element(std::unique_ptr<Widget> widget)
        : m_widget(std::move(widget))
    {
    }
    Element(Element&&) = default;
    Element& operator=(Element&&) = default;

    Widget& widget() { return *m_widget; }
    Widget const& widget() const { return *m_widget; }

    // Wraps every message the subtree publishes.
    Element map_any(MessageMap map) &&;

    template<typename From, typename F>
    Element map(F f) &&
    {
        using To = std::invoke_result_t<F, From>;
        return std::move(*this).map_any([f = std::move(f)](AnyMessage m) {
            // A wrongly typed message goes on unmapped; the application reports it.
            if (m.type() != typeid(From))
                return m;
            return AnyMessage(To(f(take_message<From>(std::move(m)))));
        });
    }

private:
    std::unique_ptr<Widget> m_widget;
};

}
