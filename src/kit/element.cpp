/*
 * Implements message mapping for a subtree by wrapping its element in a widget that passes every
 * call to the child. During event handling the wrapper puts its map on the shell's stack and takes
 * it off afterwards, so nested wrappers stack up with the innermost on top. Overlays get their own
 * wrapper, since they receive events through a separate update.
 */
#include "kit/element.hpp"

#include "kit/core/operation.hpp"
#include "kit/overlay.hpp"
#include "kit/shell.hpp"

namespace kit {

namespace {

// Forwards every slot to its child; messages published below go out mapped.
class MapWidget final : public Widget {
public:
    // The map is held by shared pointer so that overlays made from this widget can hold it too.
    MapWidget(Element child, MessageMap map)
        : m_child(std::move(child))
        , m_map(std::make_shared<MessageMap>(std::move(map)))
    {
    }

    Sizing size() const override { return m_child.widget().size(); }
    Sizing size_hint() const override { return m_child.widget().size_hint(); }
    layout::Node layout(Tree& tree, Limits const& limits) const override { return m_child.widget().layout(tree, limits); }
    void draw(Tree const& tree, Renderer& r, Theme const& theme, Style const& style, Layout layout, Cursor cursor, Rectangle const& viewport) const override
    {
        m_child.widget().draw(tree, r, theme, style, layout, cursor, viewport);
    }
    // Tag, state, children and diff are all the child's, so the wrapper has no tree level of its
    // own and the same Tree can be handed straight down in the other calls.
    Tag tag() const override { return m_child.widget().tag(); }
    State state() const override { return m_child.widget().state(); }
    std::vector<Tree> children() const override { return m_child.widget().children(); }
    void diff(Tree& tree) const override { m_child.widget().diff(tree); }
    void operate(Tree& tree, Layout layout, Operation& op) override { m_child.widget().operate(tree, layout, op); }
    void update(Tree& tree, Event const& event, Layout layout, Cursor cursor, Shell& shell, Rectangle const& viewport) override
    {
        // Push and pop must stay paired around the child's update; a map left on the stack would
        // also apply to widgets updated later. The shell gets a raw pointer, which m_map keeps
        // alive during the call.
        shell.push_map(m_map.get());
        m_child.widget().update(tree, event, layout, cursor, shell, viewport);
        shell.pop_map();
    }
    Interaction mouse_interaction(Tree const& tree, Layout layout, Cursor cursor, Rectangle const& viewport) const override
    {
        return m_child.widget().mouse_interaction(tree, layout, cursor, viewport);
    }
    std::unique_ptr<Overlay> overlay(Tree& tree, Layout layout, Vector translation) override
    {
        auto inner = m_child.widget().overlay(tree, layout, translation);
        // Passing null on keeps "no overlay" visible to the caller and means MappedOverlay can use
        // its inner overlay unchecked.
        if (!inner)
            return nullptr;
        return std::make_unique<MappedOverlay>(std::move(inner), m_map);
    }

private:
    class MappedOverlay final : public Overlay {
    public:
        MappedOverlay(std::unique_ptr<Overlay> inner, std::shared_ptr<MessageMap> map)
            : m_inner(std::move(inner))
            , m_map(std::move(map))
        {
        }
        layout::Node layout(Size bounds) override { return m_inner->layout(bounds); }
        void draw(Renderer& r, Theme const& t, Style const& s, Layout l, Cursor c) const override { m_inner->draw(r, t, s, l, c); }
        void update(Event const& e, Layout l, Cursor c, Shell& shell) override
        {
            shell.push_map(m_map.get());
            m_inner->update(e, l, c, shell);
            shell.pop_map();
        }
        Interaction mouse_interaction(Layout l, Cursor c) const override { return m_inner->mouse_interaction(l, c); }
        void operate(Layout l, Operation& op) override { m_inner->operate(l, op); }

    private:
        std::unique_ptr<Overlay> m_inner;
        // Shared ownership keeps the map valid even if the overlay outlives the widget that made
        // it.
        std::shared_ptr<MessageMap> m_map;
    };

    Element m_child;
    std::shared_ptr<MessageMap> m_map;
};

}

Element Element::map_any(MessageMap map) &&
{
    // The widget moves into the wrapper, leaving this element empty; widget() must not be called
    // on it afterwards.
    return Element(std::make_unique<MapWidget>(std::move(*this), std::move(map)));
}

}
