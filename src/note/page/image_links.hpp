#pragma once

#include "note/doc.hpp"
#include "note/page/block_text.hpp"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

// Blocks that hold nothing but image links are shown as their images.
namespace note::page {

// The local file an image link names, or none for a link to anything else. Only
// plain relative or absolute paths (and "file://" ones) name a local file, so an
// image link never reaches a network host.
std::optional<std::filesystem::path> resolve_image_path(std::string_view destination, bool decode,
    std::filesystem::path const& base);

// The image links of a block whose text is only image links and white space;
// none for any other block.
std::optional<std::vector<ImageRef>> image_refs_of(doc::Block const& block, std::filesystem::path const& base);

}
