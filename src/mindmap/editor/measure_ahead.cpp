/*
 * Gathers the live nodes the cache lacks, has the underlying measurer measure their texts in one
 * call, and then answers the layout from those results. `of` decides whether a batch is worthwhile
 * and builds the requests, and the constructor turns them into a table keyed by text, size and
 * weight. A lookup that misses goes to the underlying measurer, which is held by reference and so
 * must outlive this object.
 */
#include "mindmap/editor/measure_ahead.hpp"

namespace mindmap::editor {

namespace {

// Fewer new nodes than this are measured by the layout as it reaches them.
constexpr std::size_t LEAST_AHEAD = 512;

}

template <typename Text>
std::size_t MeasuredAhead::Hash::operator()(Key<Text> const& key) const
{
    // Hashing through a view gives owned and viewed keys the same hash, which the mixed lookup
    // needs.
    std::size_t h = std::hash<std::string_view> {}(std::string_view(key.text));
    return h ^ (std::hash<float> {}(key.size) * 31 + key.weight);
}

std::optional<MeasuredAhead> MeasuredAhead::of(Map const& map, layout::MeasureCache const& cache, layout::Measurer& under)
{
    std::size_t const slots = map.slot_count();
    std::size_t fresh = 0;
    for (NodeId id = 0; id < slots; ++id)
        fresh += map.is_live(id) && !cache.find(id);
    if (fresh < LEAST_AHEAD)
        return std::nullopt;
    // A node's depth is its parent's plus one; parents are looked up as needed.
    constexpr std::uint32_t UNKNOWN = ~std::uint32_t(0);
    std::vector<std::uint32_t> depths(slots, UNKNOWN);
    // Depths are remembered across calls, so shared ancestors are walked once. For a root, its
    // child a and a's child b, asking for b collects b and a, sets the root to 0, then a to 1 and
    // b to 2.
    auto depth_of = [&](NodeId const node) {
        // Up to the first node whose depth is known, then down again.
        std::vector<NodeId> chain;
        for (NodeId id = node; depths[id] == UNKNOWN;) {
            auto const parent = map.node(id).parent;
            if (!parent) {
                depths[id] = 0;
                break;
            }
            chain.push_back(id);
            id = *parent;
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            depths[*it] = depths[*map.node(*it).parent] + 1;
        return depths[node];
    };
    std::vector<layout::TextRequest> requests;
    requests.reserve(fresh);
    for (NodeId id = 0; id < slots; ++id) {
        if (!map.is_live(id) || cache.find(id))
            continue;
        auto const& node = map.node(id);
        auto const k = layout::depth_class(depth_of(id));
        // Size and weight are part of the key, so they must equal what the layout will ask for, or
        // the lookup misses.
        requests.push_back({ layout::display_text(node.text), layout::text_size(k), layout::text_weight(k, node.bold) });
    }
    return MeasuredAhead(under, std::move(requests));
}

MeasuredAhead::MeasuredAhead(layout::Measurer& under, std::vector<layout::TextRequest> requests)
    : m_under(under)
{
    // Results pair with requests by index, and the texts are moved out only after measuring. Nodes
    // with equal text, size and weight share one entry.
    auto texts = under.node_texts(requests);
    m_texts.reserve(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i)
        m_texts.emplace(Key<std::string> { std::move(requests[i].text), requests[i].size, requests[i].weight }, std::move(texts[i]));
}

layout::LaidOutText MeasuredAhead::node_text(std::string_view text, float size, std::uint16_t weight)
{
    if (auto found = m_texts.find(Key<std::string_view> { text, size, weight }); found != m_texts.end())
        return found->second;
    return m_under.get().node_text(text, size, weight);
}

layout::LaidOutText MeasuredAhead::note_marker(float size) { return m_under.get().note_marker(size); }

}
