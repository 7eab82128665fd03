/*
 * Draws the scene as an opaque image and hands back its pixels or the rasteriser's error, either
 * at once or as a task on the blocking pool.
 */
#include "export/png/clipboard.hpp"

#include "export/png/rasterize.hpp"
#include "png/encode.hpp"

namespace export_::png {

ClipboardImage clipboard_image(mindmap::scene::ExportScene const& scene)
{
    auto image = rasterize(scene, false);
    if (!image)
        return base::Err { std::move(image).error() };
    // Rasterising gives premultiplied channels, while RgbaPixels takes straight ones, so the alpha
    // is divided out here.
    return kit::core::RgbaPixels { image->width, image->height, ::png::demultiply(*image) };
}

kit::core::Task<ClipboardImage> copy_image_to_clipboard(mindmap::scene::ExportScene scene)
{
    return kit::core::blocking<ClipboardImage>([scene = std::move(scene)] { return clipboard_image(scene); })
        .map([](std::variant<ClipboardImage, kit::core::Incomplete> outcome) -> ClipboardImage {
            if (auto* image = std::get_if<ClipboardImage>(&outcome))
                return std::move(*image);
            return base::Err { std::string("the image could not be drawn: the task was stopped before it finished") };
        });
}

}
