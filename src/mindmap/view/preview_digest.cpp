#include "mindmap/view/preview_digest.hpp"

#include "unicode/chars.hpp"

namespace mindmap::view {

namespace {

constexpr std::size_t MAX_LINES = 8;
constexpr std::size_t MAX_CHARACTERS = 160;

// The block's first line without a "\r" before its break, cut after 160
// characters; "…" follows when that leaves out any of the block's text.
std::string first_line(std::string_view text)
{
    std::string_view line = text.substr(0, text.find('\n'));
    if (line.ends_with('\r') && line.size() < text.size())
        line.remove_suffix(1);
    std::size_t characters = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so only lead bytes are counted
        // and the cut never splits a character.
        if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0x80)
            continue;
        if (characters == MAX_CHARACTERS) {
            line = line.substr(0, i);
            break;
        }
        ++characters;
    }
    std::string out(line);
    if (line.size() < text.size())
        out += "…";
    return out;
}

bool is_content(note::doc::Block const& block)
{
    return block.kind.tag == note::doc::BlockKind::Tag::Divider || !unicode::chars::trim(block.text).empty();
}

}

PreviewDigest preview_digest(editor::NotePreview const& preview)
{
    using Tag = note::doc::BlockKind::Tag;
    PreviewDigest digest;
    digest.title = preview.path.stem().string();
    bool first_content = true;
    for (auto const& block : preview.blocks) {
        if (!block)
            continue;
        if (block->kind.tag == Tag::Todo) {
            ++digest.todos;
            if (block->kind.checked)
                ++digest.done;
        }
        if (!is_content(*block))
            continue;
        // A first heading that only repeats the file's name says nothing new.
        bool repeats_title = first_content && block->kind.tag == Tag::Heading && unicode::chars::trim(block->text) == *digest.title;
        // Cleared by the first block with content, whatever its kind, so a later heading equal to
        // the title is kept.
        first_content = false;
        if (repeats_title)
            continue;
        // Tested before dividers are skipped: a divider after the eighth line still marks the
        // digest as truncated.
        if (digest.lines.size() == MAX_LINES) {
            digest.truncated = true;
            continue;
        }
        if (block->kind.tag == Tag::Divider)
            continue;
        digest.lines.push_back({ first_line(block->text), block->kind, block->depth });
    }
    return digest;
}

}
