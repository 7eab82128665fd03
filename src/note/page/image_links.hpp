#pragma once

#include "note/doc.hpp"
#include "note/page/block_text.hpp"
#include "note/page/image_path.hpp"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

// Blocks that hold nothing but image links are shown as their images.
namespace note::page {

// The image links of a block whose text is only image links and white space;
// none for any other block.
std::optional<std::vector<ImageRef>> image_refs_of(doc::Block const& block, std::filesystem::path const& base);

}
