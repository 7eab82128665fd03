#pragma once

// The size of every node's box, from its text, depth class, bold flag, note link
// and the map's shape, with the laid-out text kept for the scenes that draw it.
// Text is laid out through a `Measurer`, so layouts can be pinned with a
// fixed-width fake; `TextMeasurer` (text_measurer.hpp, render layer) is the real
// one over the text engine. This part is model code: the map editor lays maps
// out without the text engine.

#include "mindmap/mindmap.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Only named here: the render layer makes and reads the paragraphs.
namespace text {
class Paragraph;
}

namespace mindmap::layout {

// One line of laid-out text: the paragraph, the width of its widest line and the
// baseline of its first line below its top. A node text's paragraph is not kept (a
// large map would hold a few kilobytes of glyphs for every node, most never drawn):
// `shaped` says that the text engine measured it, and `node_paragraph`
// (text_measurer.hpp) makes it again where it is drawn. A fake measurer shapes none.
struct LaidOutText {
    std::shared_ptr<text::Paragraph const> paragraph;
    float width { 0 };
    std::optional<float> baseline;
    bool shaped { false };
};

// One node text for `Measurer::node_texts`, as `Measurer::node_text` takes it.
struct TextRequest {
    std::string text;
    float size { 0 };
    std::uint16_t weight { 0 };
};

class Measurer {
public:
    virtual ~Measurer() = default;
    // A node text on one line, in Inter at `size` with `weight`, line height 1.3;
    // its size only, the paragraph left out.
    virtual LaidOutText node_text(std::string_view text, float size, std::uint16_t weight) = 0;
    // Many node texts, each as `node_text` gives it, in the order asked; one after
    // another unless a measurer can do better.
    virtual std::vector<LaidOutText> node_texts(std::span<TextRequest const> requests);
    // The note icon of the icon font at `size`, line height 1.0.
    virtual LaidOutText note_marker(float size) = 0;
};

// The private-use code point of the note icon in the "lucide" font.
inline constexpr char32_t NOTE_ICON = 0xE0CC;

// 0 for root topics, 1 for first-level nodes, 2 for every deeper node.
inline std::uint32_t depth_class(std::uint32_t depth) { return depth < 2 ? depth : 2; }

// The text that is measured and drawn for a node: each line break (CR LF, LF or
// CR) shown as one space, since boxes hold one line. The map keeps the breaks.
std::string display_text(std::string_view text);

struct NodeMeasure {
    std::string text; // as stored in the node, before `display_text`
    LaidOutText laid_out;
    std::uint32_t depth_class { 0 };
    float width { 0 };
    float height { 0 };
    bool bold { false };
    bool boxed { false };
    bool has_note { false };
};

struct Size {
    float width { 0 };
    float height { 0 };
    bool operator==(Size const&) const = default;
};

// What an entry was measured from that its node's slot does not hold (the slot's
// stamp, its depth class, the map's shape) with the size it gave: a layout checks
// these 16 bytes instead of reading the entry and comparing texts.
struct MeasureCheck {
    std::uint64_t key { 0 }; // 0: none
    Size size;
};

struct MeasureCache {
    std::vector<std::optional<NodeMeasure>> entries; // by NodeId
    std::vector<MeasureCheck> checks; // by NodeId, as long as `entries`
    std::array<std::optional<LaidOutText>, 3> note_markers; // by depth class

    NodeMeasure const* find(NodeId id) const;
    // Hints that the node's check will be read soon: a layout asks ahead of the
    // node it measures, so that the cache misses overlap.
    void prefetch(NodeId id) const;
    // Frees the entries of slots that are gone, except those listed in `keep`,
    // and cuts trailing empty entries off.
    void prune(Map const& map, std::vector<NodeId> const& keep = {});
};

struct MeasureRequest {
    NodeId id { 0 };
    std::uint32_t depth { 0 };
    std::string_view text;
    bool bold { false };
    bool has_note { false };
    bool boxed { false };
    std::uint64_t stamp { 0 }; // the slot's (`Map::stamp`); 0: unknown, the inputs are compared
};

// The node's box size; lays the text out again only when an input changed.
// With the slot's stamp the entry is not read when the check matches.
Size measure(MeasureCache&, Measurer&, MeasureRequest const&);

// The font size, and the weight when not bold, of a depth class.
float text_size(std::uint32_t depth_class);
std::uint16_t text_weight(std::uint32_t depth_class, bool bold);
// round(0.8 × size) + 6: the room a note marker takes beside the text.
float note_space(float size);

}
