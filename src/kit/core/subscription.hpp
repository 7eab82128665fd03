#pragma once

#include "kit/core/channel.hpp"
#include "kit/core/event.hpp"
#include "kit/core/id.hpp"
#include "kit/core/message.hpp"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace kit::core {

namespace sub {

struct Every {
    std::chrono::nanoseconds period;
};
struct Frames {
};
// Every window, keyboard and pointer event after the tree handled it, captured or not.
struct Events {
    std::function<std::optional<AnyMessage>(Event const&, Status, WindowId)> filter;
};
struct CloseRequests {
};
struct WindowClosed {
};
// A stream keyed by value; `start` makes the channel, hands its sender to a producer
// and returns the receiving end. Stopping drops the receiver, which ends the producer's sends.
struct Run {
    std::function<Receiver()> start;
};

using Kind = std::variant<Every, Frames, Events, CloseRequests, WindowClosed, Run>;

// One running stream as the diff sees it: equal identities keep running (taking the
// newest recipe's map and filter), new ones start, missing ones stop.
struct Recipe {
    std::string identity;
    Kind kind;
    MessageMap map;
};

}

template<typename M>
class [[nodiscard]] Subscription {
public:
    Subscription() = default;

    static Subscription none() { return {}; }

    template<typename... Subs>
    static Subscription batch(Subs... subs)
    {
        Subscription out;
        (out.append(std::move(subs)), ...);
        return out;
    }
    static Subscription batch(std::vector<Subscription> subs)
    {
        Subscription out;
        for (auto& s : subs)
            out.append(std::move(s));
        return out;
    }

    template<typename F, typename N = std::invoke_result_t<F, M>>
    Subscription<N> map(F f) &&
    {
        MessageMap outer = [f = std::move(f)](AnyMessage m) mutable {
            if (m.type() != typeid(M))
                return m;
            return AnyMessage(N(f(take_message<M>(std::move(m)))));
        };
        std::vector<sub::Recipe> recipes = std::move(m_recipes);
        for (auto& r : recipes)
            r.map = compose(std::move(r.map), outer);
        return Subscription<N>::from_recipes(std::move(recipes));
    }

    static Subscription from_recipes(std::vector<sub::Recipe> recipes)
    {
        Subscription s;
        s.m_recipes = std::move(recipes);
        return s;
    }
    std::vector<sub::Recipe> recipes() && { return std::move(m_recipes); }

private:
    void append(Subscription&& s)
    {
        for (auto& r : s.m_recipes)
            m_recipes.push_back(std::move(r));
    }

    std::vector<sub::Recipe> m_recipes;
};

// Ticks every period, the first one period after the start, carrying the instant.
Subscription<Instant> every(std::chrono::duration<double> period);
// One item per redraw of any window, carrying the frame instant; while it runs the
// windows redraw at the display rate.
Subscription<Instant> frames();

namespace window {
Subscription<WindowId> close_requests();
Subscription<WindowId> close_events();
}

// `filter` sees every event with whether the tree captured it.
template<typename M, typename F>
Subscription<M> listen_with(F filter)
{
    return Subscription<M>::from_recipes({ sub::Recipe { "events", sub::Events { [filter = std::move(filter)](Event const& e, Status s, WindowId w) -> std::optional<AnyMessage> {
                                                            std::optional<M> m = filter(e, s, w);
                                                            if (!m)
                                                                return std::nullopt;
                                                            return AnyMessage(std::move(*m));
                                                        } },
        {} } });
}

// A stream of T keyed by `key` (the data it was built from).
template<typename T>
Subscription<T> run_stream(std::string key, std::function<Receiver()> start)
{
    return Subscription<T>::from_recipes({ sub::Recipe { "run/" + key, sub::Run { std::move(start) }, {} } });
}

// Gives recipes that share an identity distinct ones by their order, so two
// timers of one period both run.
void number_duplicates(std::vector<sub::Recipe>& recipes);

}
