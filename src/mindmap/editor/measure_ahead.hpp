#pragma once

// The texts of nodes the measure cache has never seen, measured in one batch before
// a layout (`Measurer::node_texts`, side by side on threads for the text engine),
// so that a paste of thousands of lines is not shaped one text after another in
// the layout's walk. The layout still measures every node through the cache; this
// measurer answers it from the batch and asks the one under it for anything else,
// so the boxes are those of a layout without it.

#include "mindmap/layout/measure.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mindmap::editor {

class MeasuredAhead final : public layout::Measurer {
public:
    // None when fewer new nodes than make a batch worth it: the layout then
    // measures with `under` alone.
    static std::optional<MeasuredAhead> of(Map const&, layout::MeasureCache const&, layout::Measurer& under);

    layout::LaidOutText node_text(std::string_view text, float size, std::uint16_t weight) override;
    layout::LaidOutText note_marker(float size) override;

private:
    // A text as asked for: looked up by a view of it, kept as its own string.
    template <typename Text>
    struct Key {
        Text text;
        float size;
        std::uint16_t weight;
    };
    struct Hash {
        using is_transparent = void;
        template <typename Text>
        std::size_t operator()(Key<Text> const& key) const;
    };
    struct Equal {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(Key<A> const& a, Key<B> const& b) const
        {
            return a.size == b.size && a.weight == b.weight && std::string_view(a.text) == std::string_view(b.text);
        }
    };

    MeasuredAhead(layout::Measurer& under, std::vector<layout::TextRequest> requests);

    std::reference_wrapper<layout::Measurer> m_under;
    std::unordered_map<Key<std::string>, layout::LaidOutText, Hash, Equal> m_texts;
};

}
