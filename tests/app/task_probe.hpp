#pragma once

// Looks into an application task without running the toolkit: its effects in order,
// and the messages its jobs end in, as the runtime would deliver them.

#include "app/base/message.hpp"
#include "app/base/msg/key_pressed.hpp"
#include "kit/core/operation.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace test {

struct Leaf {
    kit::core::task::Action const* action;
    // Every map between the task's root and this effect, innermost first.
    std::vector<kit::core::MessageMap> maps;
};

// The application message a leaf's output is once every map above it has run; none
// when it ends in none or in a message of another kind.
inline std::optional<app::Message> delivered(Leaf const& leaf, std::optional<kit::core::AnyMessage> m)
{
    for (auto const& map : leaf.maps)
        if (m && map)
            m = map(std::move(*m));
    if (!m || m->type() != typeid(app::Message))
        return std::nullopt;
    return kit::core::take_message<app::Message>(std::move(*m));
}

inline void collect(kit::core::task::Node const& node, std::vector<kit::core::MessageMap> maps, std::vector<Leaf>& out)
{
    using namespace kit::core::task;
    if (auto const* batch = std::get_if<Batch>(&node.action)) {
        for (auto const& n : batch->tasks)
            collect(n, maps, out);
    } else if (auto const* chain = std::get_if<Chain>(&node.action)) {
        collect(*chain->first, maps, out);
        collect(*chain->second, maps, out);
    } else if (auto const* map = std::get_if<Map>(&node.action)) {
        maps.insert(maps.begin(), map->map);
        collect(*map->inner, std::move(maps), out);
    } else if (auto const* background = std::get_if<Background>(&node.action)) {
        collect(*background->inner, std::move(maps), out);
    } else if (!std::holds_alternative<None>(node.action)) {
        out.push_back({ &node.action, std::move(maps) });
    }
}

class TaskProbe {
public:
    explicit TaskProbe(app::Task task)
        : m_node(std::move(task).node())
    {
        collect(m_node, {}, m_leaves);
    }

    std::vector<Leaf> const& leaves() const { return m_leaves; }

    template<typename A>
    std::vector<A const*> all() const
    {
        std::vector<A const*> out;
        for (auto const& leaf : m_leaves)
            if (auto const* a = std::get_if<A>(leaf.action))
                out.push_back(a);
        return out;
    }
    template<typename A>
    std::size_t count() const
    {
        return all<A>().size();
    }
    bool is_empty() const { return m_leaves.empty(); }

    // Runs every job and delivered message in order, giving the messages they end in.
    // Focus queries are answered as if the field with the given id held the keyboard and
    // no other; without one, as if no field did. A key given back to the widgets comes
    // back as a key none of them took.
    std::vector<app::Message> messages(std::optional<kit::core::Id> const& focused = std::nullopt) const
    {
        using namespace kit::core::task;
        std::vector<app::Message> out;
        for (auto const& leaf : m_leaves) {
            std::optional<kit::core::AnyMessage> m;
            if (auto const* given = std::get_if<window::DeliverKey>(leaf.action))
                m = kit::core::AnyMessage(app::Message(app::msg::KeyPressed { given->id, { given->key, given->key.text } }));
            else if (auto const* operate = std::get_if<Operate>(leaf.action))
                m = focused ? answer_focus(*operate->operation, *focused) : operate->operation->output();
            else if (auto const* perform = std::get_if<Perform>(leaf.action))
                m = perform->job();
            else if (auto const* blocking = std::get_if<Blocking>(leaf.action))
                m = blocking->job();
            else if (auto const* done = std::get_if<Done>(leaf.action))
                m = done->message;
            if (auto message = delivered(leaf, std::move(m)))
                out.push_back(std::move(*message));
        }
        return out;
    }

    // Whether some operation of the task gives the keyboard focus to the widget with
    // this id.
    bool focuses(kit::core::Id const& id) const
    {
        struct Recorder final : kit::core::Focusable {
            bool focused = false;
            bool is_focused() const override { return focused; }
            void focus() override { focused = true; }
            void unfocus() override { focused = false; }
        };
        for (auto const* operate : all<kit::core::task::Operate>()) {
            Recorder recorder;
            operate->operation->focusable(id, {}, recorder);
            if (recorder.focused)
                return true;
        }
        return false;
    }

    // Whether some operation of the task takes the keyboard focus away from the widget
    // with this id while it holds it.
    bool unfocuses(kit::core::Id const& id) const
    {
        struct Holder final : kit::core::Focusable {
            bool focused = true;
            bool is_focused() const override { return focused; }
            void focus() override { focused = true; }
            void unfocus() override { focused = false; }
        };
        for (auto const* operate : all<kit::core::task::Operate>()) {
            Holder holder;
            operate->operation->focusable(id, {}, holder);
            if (!holder.focused)
                return true;
        }
        return false;
    }

    // Whether some operation of the task selects the whole text of the field with this id.
    bool selects_all(kit::core::Id const& id) const
    {
        struct Field final : kit::core::TextInputTarget {
            bool selected = false;
            void select_all() override { selected = true; }
            void move_cursor_to_end() override { selected = false; }
        };
        for (auto const* operate : all<kit::core::task::Operate>()) {
            Field field;
            operate->operation->text_input(id, {}, field);
            if (field.selected)
                return true;
        }
        return false;
    }

private:
    static std::optional<kit::core::AnyMessage> answer_focus(kit::core::Operation& operation, kit::core::Id const& focused)
    {
        struct Holder final : kit::core::Focusable {
            bool is_focused() const override { return true; }
            void focus() override { }
            void unfocus() override { }
        } holder;
        operation.focusable(focused, {}, holder);
        return operation.output();
    }

    kit::core::task::Node m_node;
    std::vector<Leaf> m_leaves;
};

}
