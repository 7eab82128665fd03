#pragma once

// Copying a map as an image: drawn as a PNG export draws it, opaque, on the
// blocking pool. The system clipboard is touched only on the main thread, so the
// task ends in the pixels and the handler of its message puts them on the
// clipboard with `kit::core::clipboard::write_image`, which offers them both as a
// bitmap and as "image/png" data.

#include "base/result.hpp"
#include "kit/core/task.hpp"
#include "mindmap/scene/scene.hpp"

#include <string>

namespace export_::png {

// Straight RGBA pixels of the map, or the rasteriser's sentence for the user.
using ClipboardImage = base::Result<kit::core::RgbaPixels, std::string>;

ClipboardImage clipboard_image(mindmap::scene::ExportScene const& scene);

// `clipboard_image` as a blocking task; a job that never finished gives a sentence too.
kit::core::Task<ClipboardImage> copy_image_to_clipboard(mindmap::scene::ExportScene scene);

}
