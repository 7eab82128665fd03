/*
 * Turns a node's text and flags into the size of its box and keeps the answer by node id.
 * `measure` tries the key in `checks` first, then compares the inputs in `entries`, and only then
 * lays the text out through the `Measurer`. The two vectors are grown, cleared and cut together,
 * so an id that is valid in one is valid in the other. Font size, weight and padding are chosen by
 * depth class, which is therefore an input of the measure like the text itself.
 */
#include "mindmap/layout/measure.hpp"

#include <algorithm>
#include <cmath>

namespace mindmap::layout {

namespace {

struct Padding {
    float horizontal;
    float vertical;
};

Padding padding(std::uint32_t depth_class, bool boxed)
{
    switch (depth_class) {
    case 0:
        return { 22, 28 };
    case 1:
        return boxed ? Padding { 12, 14 } : Padding { 4, 12 };
    default:
        return boxed ? Padding { 10, 10 } : Padding { 4, 10 };
    }
}

// The text is compared last, so a differing flag settles the matter without reading the string.
bool is_current(NodeMeasure const& entry, MeasureRequest const& request, std::uint32_t depth_class)
{
    return entry.depth_class == depth_class && entry.bold == request.bold && entry.boxed == request.boxed
        && entry.has_note == request.has_note && entry.text == request.text;
}

// The stamp with the inputs it does not cover; stamps stay far below 2^61.
std::uint64_t check_key(MeasureRequest const& request, std::uint32_t depth_class)
{
    // The boxed flag takes the lowest bit and the depth class, at most 2, the two above it: stamp
    // 5 at class 2, boxed, gives 40 + 4 + 1 = 45. Stamp 0 gives key 0, which `measure` does not
    // accept as a match.
    return request.stamp == 0 ? 0 : request.stamp << 3 | std::uint64_t(depth_class) << 1 | std::uint64_t(request.boxed);
}

}

std::vector<LaidOutText> Measurer::node_texts(std::span<TextRequest const> requests)
{
    std::vector<LaidOutText> texts;
    texts.reserve(requests.size());
    for (auto const& request : requests)
        texts.push_back(node_text(request.text, request.size, request.weight));
    return texts;
}

std::string display_text(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue; // CR LF is one break: its LF writes the space
        shown.push_back(c == '\n' || c == '\r' ? ' ' : c);
    }
    return shown;
}

NodeMeasure const* MeasureCache::find(NodeId id) const
{
    if (id >= entries.size() || !entries[id])
        return nullptr;
    // The pointer leads into `entries`, so it lasts only until `measure` grows that vector or
    // `prune` empties or cuts it.
    return &*entries[id];
}

void MeasureCache::prefetch(NodeId id) const
{
    if (id < checks.size())
        __builtin_prefetch(&checks[id]);
}

void MeasureCache::prune(Map const& map, std::vector<NodeId> const& keep)
{
    for (NodeId id = 0; id < entries.size(); ++id) {
        if (entries[id] && !map.is_live(id) && std::find(keep.begin(), keep.end(), id) == keep.end()) {
            entries[id].reset();
            // The check goes with its entry, or `measure` could still answer for a node that
            // `find` no longer knows.
            checks[id] = {};
        }
    }
    // Positions are ids, so an empty entry between filled ones has to stay.
    while (!entries.empty() && !entries.back())
        entries.pop_back();
    checks.resize(entries.size());
}

float text_size(std::uint32_t depth_class)
{
    static constexpr float SIZES[] = { 20, 16, 14 };
    return SIZES[std::min<std::uint32_t>(depth_class, 2)];
}

std::uint16_t text_weight(std::uint32_t depth_class, bool bold)
{
    // Font weights on the usual 100 to 900 scale, as the text engine takes them.
    constexpr std::uint16_t SEMIBOLD = 600, MEDIUM = 500, NORMAL = 400, BOLD = 700;
    static constexpr std::uint16_t WEIGHTS[] = { SEMIBOLD, MEDIUM, NORMAL };
    return bold ? BOLD : WEIGHTS[std::min<std::uint32_t>(depth_class, 2)];
}

// At size 14 this is round(11.2) + 6 = 17.
float note_space(float size) { return std::round(0.8f * size) + 6; }

Size measure(MeasureCache& cache, Measurer& measurer, MeasureRequest const& request)
{
    auto k = depth_class(request.depth);
    float t = text_size(k);
    // The marker is made before the early return below, so it exists even when the size comes from
    // the cache.
    if (request.has_note && !cache.note_markers[k]) {
        static constexpr float MARKER_SIZES[] = { 16, 13, 11 };
        cache.note_markers[k] = measurer.note_marker(MARKER_SIZES[k]);
    }
    auto const key = check_key(request, k);
    if (key != 0 && request.id < cache.checks.size() && cache.checks[request.id].key == key)
        return cache.checks[request.id].size;
    if (cache.entries.size() <= request.id) {
        cache.entries.resize(std::size_t(request.id) + 1);
        cache.checks.resize(cache.entries.size());
    }
    // These references are taken after the resize, which may move the elements.
    auto& entry = cache.entries[request.id];
    auto& check = cache.checks[request.id];
    if (entry && is_current(*entry, request, k)) {
        // The inputs are equal though the key was not, so the new key is stored and the next call
        // can stop at the check.
        check = { key, { entry->width, entry->height } };
        return check.size;
    }

    auto pad = padding(k, request.boxed);
    auto laid_out = measurer.node_text(display_text(request.text), t, text_weight(k, request.bold));
    // Text narrower than 28 counts as 28. An unboxed class 2 text 100 wide without a note gives
    // 102 here, then a box of 8 + 102 = 110 by ceil(18.2 + 10) = 29.
    float a = std::max(laid_out.width, 28.0f) + 2;
    if (request.has_note)
        a += note_space(t);
    NodeMeasure fresh {
        .text = std::string(request.text),
        .laid_out = std::move(laid_out),
        .depth_class = k,
        .width = std::ceil(2 * pad.horizontal + a),
        .height = std::ceil(t * 1.3f + pad.vertical),
        .bold = request.bold,
        .boxed = request.boxed,
        .has_note = request.has_note,
    };
    entry = std::move(fresh);
    check = { key, { entry->width, entry->height } };
    return check.size;
}

}
