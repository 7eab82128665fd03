#include "mindmap/view/preview_digest.hpp"

namespace mindmap::view_parts {

namespace {

constexpr std::size_t MAX_LINES = 8;
constexpr std::size_t MAX_CHARACTERS = 160;

// The text up to its first line break, cut after 160 characters with "…" added.
std::string first_line(std::string_view text)
{
    text = text.substr(0, text.find('\n'));
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (characters == MAX_CHARACTERS)
            return std::string(text.substr(0, i)) + "…";
        ++characters;
    }
    return std::string(text);
}

}

PreviewDigest preview_digest(NotePreview const& preview)
{
    using Tag = note::doc::BlockKind::Tag;
    PreviewDigest digest;
    digest.title = preview.path.stem().string();
    for (auto const& block : preview.blocks) {
        if (!block)
            continue;
        if (block->kind.tag == Tag::Todo) {
            ++digest.todos;
            if (block->kind.checked)
                ++digest.done;
        }
        if (block->text.empty())
            continue;
        if (digest.lines.size() == MAX_LINES) {
            digest.truncated = true;
            continue;
        }
        digest.lines.push_back({ first_line(block->text), block->kind, block->depth });
    }
    return digest;
}

}
