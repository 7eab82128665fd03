#include "kit/widget/pin.hpp"

namespace kit::widget {

layout::Node Pin::layout(Tree& tree, Limits const& limits) const
{
    Limits const own = limits.width(m_width).height(m_height);
    Size const size = own.resolve(m_width, m_height, {});
    // The child takes its natural size, up to the whole layer.
    layout::Node content = m_content.widget().layout(tree.children[0], Limits({}, size));
    content.move_to(m_position);
    return layout::Node(size, { std::move(content) });
}

}
