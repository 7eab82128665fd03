#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The one #tag grammar of the program: a "#" at the start of a text, after white
// space or after "(", then letters, digits, "-", "/" and "_", each with the combining
// marks after it, trailing "/" dropped, never only ASCII digits. Tags nest with "/".
// Offsets are bytes of the given text.
namespace tags {

struct TagMatch {
    std::size_t start { 0 }; // the "#"
    std::size_t end { 0 }; // just past the tag's last character
    std::string_view tag; // a view into the text, without "#"

    bool operator==(TagMatch const&) const = default;
};

// The end of the run of tag characters (with their marks) from `from`.
std::size_t tag_body_end(std::string_view text, std::size_t from);
// Whether the whole text is a tag without its "#", as a tag menu's query is.
bool is_tag_body(std::string_view text);

// What tells one tag from another: tags that differ only in letter case or in how a
// letter with a mark is written (one character or a letter and a combining mark) are
// one tag. The index, the Tags view, the chips and the tag menu key tags by it; each
// shows a tag as it was written.
std::string tag_key(std::string_view tag);

// A tag as a list or a title shows it: its "#" before the tag in an isolate, so the
// "#" stands on the same side for a tag of any script ("#שלום" as "#café", never
// "שלום#"). Only for showing: what is written to a note is "#" and the tag.
std::string shown_tag(std::string_view tag);

// The tag opened by the "#" at `offset`, if it opens one.
std::optional<TagMatch> tag_at(std::string_view text, std::size_t offset);

// Bytes [start, end) of a text that a link's text or shown target, or code, covers. A
// "#" there is the link's own (a heading it names, a word of its label) or the code's,
// so it opens no tag.
struct TextRange {
    std::size_t start { 0 };
    std::size_t end { 0 };
};
// Ascending, none overlapping another.
using LinkRanges = std::span<TextRange const>;

// The tags of a text in order of position; none opens inside `links`.
struct TagScan {
    std::string_view text;
    std::size_t offset { 0 };
    LinkRanges links {};
};
std::optional<TagMatch> next_tag(TagScan& scan);

// The text without the run of tags at its end and without trailing white space.
std::string_view strip_trailing_tags(std::string_view text, LinkRanges links = {});

// Whether `tag` satisfies `query` (both without "#", case ignored): exactly or as an
// ancestor ("work" finds "work/meetings"), or with `prefix` as typed-so-far.
bool tag_matches(std::string_view tag, std::string_view query, bool prefix);

// The note name a wiki-link target points to: "Folder/Note.md#Part" gives "Note".
std::string_view link_target_name(std::string_view target);

}
