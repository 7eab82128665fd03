#pragma once

#include <cstdint>

namespace note::doc {
struct Doc;
struct DocView;
}

namespace note::view {

// The kind shown for a note in source mode.
inline constexpr std::uint8_t SOURCE_KIND = 255;

// What the toolbar marks as current: the kind of the block holding the selection's
// start (with its level for headings), and the inline style at the start of a
// selection or, with an empty one, the typing style, of one pane's view.
struct CaretFormat {
    std::uint8_t kind { SOURCE_KIND };
    std::uint8_t level { 0 };
    bool bold { false };
    bool italic { false };
    bool strikethrough { false };
    bool code { false };

    bool operator==(CaretFormat const&) const = default;
};

CaretFormat format_at_caret(doc::Doc const& doc, doc::DocView const& view);

}
