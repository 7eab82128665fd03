/*
 * Works out sizes and positions for the widget tree from wished lengths and the room on offer.
 * Limits carry a minimum, a maximum and a compress flag per axis; their methods return changed
 * copies, so calls chain and their order counts. A container narrows its limits, has its children
 * lay themselves out within them, then resolves its own size from what they took. The resulting
 * nodes hold positions relative to their parent, and Layout::child carries the origin down when
 * the tree is walked.
 */
#include "kit/layout.hpp"

#include "kit/element.hpp"
#include "kit/tree.hpp"

#include <algorithm>

namespace kit {

// The weight of a length when flex shares out leftover room. Zero means no share, so a portion of
// 0 is laid out in the first pass with the fixed and shrinking children.
std::uint16_t Length::fill_factor() const
{
    switch (kind) {
    case Kind::Fill:
        return 1;
    case Kind::FillPortion:
        return static_cast<std::uint16_t>(value);
    case Kind::Shrink:
    case Kind::Fixed:
        return 0;
    }
    return 0;
}

// Shrink leaves the bounds alone and only marks the axis compressed, which later keeps Fill from
// spreading. Fixed pins both bounds to one value and lifts the mark, so fill children inside a
// fixed box can spread again.
Limits Limits::width(Length w) const
{
    Limits out = *this;
    switch (w.kind) {
    case Length::Kind::Shrink:
        out.m_compress_width = true;
        break;
    case Length::Kind::Fixed: {
        // The parent's bounds win over the wish: Fixed 300 within 0 to 200 becomes 200. The inner
        // max keeps the clamp range valid when the minimum exceeds the maximum.
        float const v = std::clamp(w.value, m_min.width, std::max(m_min.width, m_max.width));
        out.m_min.width = v;
        out.m_max.width = v;
        out.m_compress_width = false;
        break;
    }
    case Length::Kind::Fill:
    case Length::Kind::FillPortion:
        break;
    }
    return out;
}

Limits Limits::height(Length h) const
{
    Limits out = *this;
    switch (h.kind) {
    case Length::Kind::Shrink:
        out.m_compress_height = true;
        break;
    case Length::Kind::Fixed: {
        float const v = std::clamp(h.value, m_min.height, std::max(m_min.height, m_max.height));
        out.m_min.height = v;
        out.m_max.height = v;
        out.m_compress_height = false;
        break;
    }
    case Length::Kind::Fill:
    case Length::Kind::FillPortion:
        break;
    }
    return out;
}

// Can only tighten: on limits of 100 to 300, a value of 500 leaves 300 and a value of 50 gives
// 100. The minimum must not exceed the maximum here.
Limits Limits::max_width(float v) const
{
    Limits out = *this;
    out.m_max.width = std::clamp(v, m_min.width, m_max.width);
    return out;
}

Limits Limits::min_height(float v) const
{
    Limits out = *this;
    out.m_min.height = std::clamp(v, m_min.height, m_max.height);
    return out;
}

Limits Limits::max_height(float v) const
{
    Limits out = *this;
    out.m_max.height = std::clamp(v, m_min.height, m_max.height);
    return out;
}

// Padding larger than the room leaves 0, not a negative size. The compress flags carry over.
Limits Limits::shrink(Padding p) const
{
    Limits out = *this;
    out.m_min = { std::max(0.0f, m_min.width - p.horizontal()), std::max(0.0f, m_min.height - p.vertical()) };
    out.m_max = { std::max(0.0f, m_max.width - p.horizontal()), std::max(0.0f, m_max.height - p.vertical()) };
    return out;
}

Limits Limits::loose() const
{
    Limits out = *this;
    out.m_min = {};
    return out;
}

Limits Limits::with_compression(bool width, bool height) const
{
    Limits out = *this;
    out.m_compress_width = width;
    out.m_compress_height = height;
    return out;
}

namespace {

// Fill takes the whole maximum only if the axis is neither compressed nor unbounded; otherwise it
// falls back to the content. With bounds 0 to 400 and content of 120, Fill gives 400, or 120 when
// compressed.
float resolve_axis(Length length, float min, float max, float intrinsic, bool compressed)
{
    switch (length.kind) {
    case Length::Kind::Fill:
    case Length::Kind::FillPortion:
        if (!compressed && max < INFINITE)
            return max;
        return std::clamp(intrinsic, min, std::max(min, max));
    case Length::Kind::Shrink:
        return std::clamp(intrinsic, min, std::max(min, max));
    case Length::Kind::Fixed:
        return std::clamp(length.value, min, std::max(min, max));
    }
    return intrinsic;
}

// `free` is negative when the content is larger than its space; centring then lets it stick out
// equally on both sides.
float aligned(Alignment a, float free)
{
    switch (a) {
    case Alignment::Start:
        return 0;
    case Alignment::Center:
        return free / 2;
    case Alignment::End:
        return free;
    }
    return 0;
}

}

Size Limits::resolve(Length width, Length height, Size intrinsic) const
{
    return { resolve_axis(width, m_min.width, m_max.width, intrinsic.width, m_compress_width),
        resolve_axis(height, m_min.height, m_max.height, intrinsic.height, m_compress_height) };
}

namespace layout {

// Adds to the current position, so the node's size and starting position must be set first, and a
// second call shifts it again.
Node& Node::align(Alignment horizontal, Alignment vertical, Size space)
{
    position.x += aligned(horizontal, space.width - size.width);
    position.y += aligned(vertical, space.height - size.height);
    return *this;
}

namespace {

// Lets flex treat rows and columns alike. `pack` undoes `main` and `cross`: for a vertical axis,
// pack(10, 20) is 20 wide and 10 high.
struct AxisView {
    Axis axis;
    float main(Size s) const { return axis == Axis::Horizontal ? s.width : s.height; }
    float cross(Size s) const { return axis == Axis::Horizontal ? s.height : s.width; }
    Size pack(float main, float cross) const { return axis == Axis::Horizontal ? Size { main, cross } : Size { cross, main }; }
};

}

// Lays out a row or column in up to three passes: children that do not fill the main axis, then
// those that share what is left, then again those that fill a shrinking cross axis. `trees` must
// match `items` index for index.
Node flex(Axis axis, Limits const& parent, Length width, Length height, Padding padding, float spacing,
    Alignment align_items, std::span<Element const> items, std::span<Tree> trees)
{
    AxisView const ax { axis };
    Limits const limits = parent.width(width).height(height).shrink(padding);
    float const total_spacing = spacing * static_cast<float>(items.empty() ? 0 : items.size() - 1);
    float const max_cross = ax.cross(limits.max());
    bool const main_compressed = axis == Axis::Horizontal ? limits.compress_width() : limits.compress_height();
    bool const cross_shrinks = (axis == Axis::Horizontal ? height : width).kind == Length::Kind::Shrink;
    // A shrinking box grows from 0 to its largest child; any other starts at the full cross size.
    float cross = cross_shrinks ? 0.0f : max_cross;
    float available = ax.main(limits.max()) - total_spacing;
    // Children compress on the main axis when this box does; never across.
    bool const child_compress_w = axis == Axis::Horizontal ? main_compressed : false;
    bool const child_compress_h = axis == Axis::Vertical ? main_compressed : false;

    // What the fixed-size children after each one take: a child that shrinks to its
    // content is offered the room without them, so a long text gives way (is cut or
    // wraps) and a mark of fixed size behind it stays whole.
    std::vector<float> fixed_after(items.size(), 0.0f);
    // Runs from the back: for a text followed by fixed children of 20 and 30, the result is 50,
    // 30, 0.
    for (std::size_t i = items.size(); i-- > 1;) {
        Length const main_length = axis == Axis::Horizontal ? items[i].widget().size().width : items[i].widget().size().height;
        fixed_after[i - 1] = fixed_after[i] + (main_length.kind == Length::Kind::Fixed ? main_length.value : 0.0f);
    }

    std::vector<Node> nodes(items.size());
    unsigned fill_sum = 0;
    bool some_fill_cross = false;

    for (std::size_t i = 0; i < items.size(); ++i) {
        Sizing const size = items[i].widget().size();
        auto const fill_main = ax.main({ static_cast<float>(size.width.fill_factor()), static_cast<float>(size.height.fill_factor()) });
        auto const fill_cross = ax.cross({ static_cast<float>(size.width.fill_factor()), static_cast<float>(size.height.fill_factor()) });
        if (fill_main == 0) {
            bool const shrinks = (axis == Axis::Horizontal ? size.width : size.height).kind == Length::Kind::Shrink;
            // In a shrinking box `cross` is still growing, so children are offered the full cross
            // room instead of the size reached so far.
            Size const max = ax.pack(std::max(0.0f, available - (shrinks ? fixed_after[i] : 0.0f)), fill_cross == 0 || cross_shrinks ? max_cross : cross);
            if (fill_cross != 0 && cross_shrinks) {
                // Laid out again once the others settle the cross size; its main size is
                // kept from the others' share now, so a fill child beside it cannot take it.
                some_fill_cross = true;
                nodes[i] = items[i].widget().layout(trees[i], Limits({}, max).with_compression(child_compress_w, child_compress_h));
                available -= ax.main(nodes[i].size);
                continue;
            }
            Limits const child_limits = Limits({}, max).with_compression(child_compress_w, child_compress_h);
            nodes[i] = items[i].widget().layout(trees[i], child_limits);
            available -= ax.main(nodes[i].size);
            cross = std::max(cross, ax.cross(nodes[i].size));
        } else {
            fill_sum += static_cast<unsigned>(fill_main);
        }
    }

    // Children may have overrun the room, hence the floor at 0. A compressed box has nothing to
    // share, so its fill children get a main size limit of 0.
    float const remaining = main_compressed ? 0.0f : std::max(0.0f, available);
    for (std::size_t i = 0; i < items.size(); ++i) {
        Sizing const size = items[i].widget().size();
        auto const fill_main = ax.main({ static_cast<float>(size.width.fill_factor()), static_cast<float>(size.height.fill_factor()) });
        auto const fill_cross = ax.cross({ static_cast<float>(size.width.fill_factor()), static_cast<float>(size.height.fill_factor()) });
        if (fill_main == 0)
            continue;
        if (fill_cross != 0 && cross_shrinks) {
            some_fill_cross = true;
        }
        // A row 330 wide with spacing 10 and children Fixed 40, Fill and FillPortion 2 has 330 -
        // 20 - 40 = 270 left, shared as 90 and 180.
        float const share = remaining * fill_main / static_cast<float>(fill_sum);
        // A share is a minimum as well as a maximum, so the child really fills it. An unbounded
        // share cannot be a minimum; there the child picks its own size.
        float const min_main = share < INFINITE ? share : 0.0f;
        Limits const child_limits = Limits(ax.pack(min_main, 0), ax.pack(share, fill_cross == 0 ? max_cross : cross))
                                        .with_compression(child_compress_w, child_compress_h);
        nodes[i] = items[i].widget().layout(trees[i], child_limits);
        cross = std::max(cross, ax.cross(nodes[i].size));
    }

    // Children that fill across a shrinking box take the cross size the others settled.
    if (some_fill_cross) {
        // Equal cross bounds force the settled size, while the main size stays capped at the first
        // result or the same share. This second layout replaces the first node.
        for (std::size_t i = 0; i < items.size(); ++i) {
            Sizing const size = items[i].widget().size();
            auto const fill_main = ax.main({ static_cast<float>(size.width.fill_factor()), static_cast<float>(size.height.fill_factor()) });
            auto const fill_cross = ax.cross({ static_cast<float>(size.width.fill_factor()), static_cast<float>(size.height.fill_factor()) });
            if (fill_cross == 0)
                continue;
            float const main_max = fill_main == 0 ? ax.main(nodes[i].size) : remaining * fill_main / static_cast<float>(fill_sum);
            float const main_min = fill_main == 0 ? 0.0f : (main_max < INFINITE ? main_max : 0.0f);
            Limits const child_limits = Limits(ax.pack(main_min, cross), ax.pack(main_max, cross))
                                            .with_compression(child_compress_w, child_compress_h);
            nodes[i] = items[i].widget().layout(trees[i], child_limits);
        }
    }

    float main = axis == Axis::Horizontal ? padding.left : padding.top;
    float const cross_start = axis == Axis::Horizontal ? padding.top : padding.left;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i > 0)
            main += spacing;
        Node& node = nodes[i];
        // Set before align, which only adds its offset.
        node.position = axis == Axis::Horizontal ? Point { main, cross_start } : Point { cross_start, main };
        if (axis == Axis::Horizontal)
            node.align(Alignment::Start, align_items, { 0, cross });
        else
            node.align(align_items, Alignment::Start, { cross, 0 });
        main += ax.main(node.size);
    }
    float const content_main = main - (axis == Axis::Horizontal ? padding.left : padding.top);
    Size const intrinsic = ax.pack(content_main, cross);
    // `limits` already has the padding taken off, so it is added back below: Fixed 100 with 10 on
    // each side resolves to 80 and ends as 100.
    Size const inner = limits.resolve(width, height, intrinsic);
    return Node({ inner.width + padding.horizontal(), inner.height + padding.vertical() }, std::move(nodes));
}

Node padded(Limits const& parent, Length width, Length height, Padding padding, Alignment horizontal,
    Alignment vertical, Element const& child, Tree& tree, float max_width, float max_height)
{
    // The caps come before the lengths, so a Fixed 300 under a maximum of 200 becomes 200.
    Limits const limits = parent.max_width(max_width).max_height(max_height).width(width).height(height);
    // Without loosening, a fixed box would force its own size on the child and leave no free space
    // to align it in.
    Limits const inner = limits.shrink(padding).loose();
    Node content = child.widget().layout(tree, inner);
    Size const size = limits.shrink(padding).resolve(width, height, content.size);
    content.move_to({ padding.left, padding.top });
    // With padding 10, inner width 100 and a centred child 40 wide, x becomes 10 + 30 = 40.
    content.align(horizontal, vertical, size);
    return Node({ size.width + padding.horizontal(), size.height + padding.vertical() }, { std::move(content) });
}

}

// Passes this layout's own origin along, since the child node's position is relative to it. `i`
// must be below the number of child nodes.
Layout Layout::child(std::size_t i) const
{
    Rectangle const b = bounds();
    return Layout(m_node->children[i], { b.x, b.y });
}

}
