/*
 * Resolves both lengths within the limits around an empty content size.
 */
#include "kit/widget/space.hpp"

namespace kit::widget {

layout::Node Space::layout(Tree&, Limits const& limits) const
{
    return layout::Node(limits.width(m_width).height(m_height).resolve(m_width, m_height, {}));
}

}
