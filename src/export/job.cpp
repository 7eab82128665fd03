/*
 * Finishes a captured export job into the bytes of its file. write_export checks which alternative
 * the job's variant holds: a text is handed back, a note goes to note_to_html, and a drawing goes
 * to the writer for its format. map_html_page is the HTML case, wrapping the map's SVG in a page.
 * An error from a writer is passed on as a message.
 */
#include "export/job.hpp"

#include "export/pdf/document.hpp"
#include "export/png/rasterize.hpp"
#include "export/svg.hpp"
#include "png/encode.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>

namespace export_ {

std::string map_html_page(mindmap::scene::ExportScene const& scene, std::string_view title)
{
    std::string svg;
    mindmap::scene::Rect view_box { scene.origin.x, scene.origin.y, scene.size.width, scene.size.height };
    svg::write_header(svg, view_box, std::nullopt);
    // The background reaches far beyond the drawing, so it still covers the
    // window around a map scaled to fit.
    float g = 4 * std::max(view_box.width, view_box.height);
    // The margin g is added on each side: a 300 by 200 drawing gives g = 1200 and a background
    // 2700 wide and 2600 high.
    svg::write_background(svg, scene, { view_box.x - g, view_box.y - g, view_box.width + 2 * g, view_box.height + 2 * g });
    svg::write_items(svg, scene);
    svg += "</svg>";
    return fmt::format("<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>{}</title>\n"
                       "<style>html,body{{margin:0;height:100%;background:{}}}svg{{display:block;width:100%;height:100%}}"
                       "</style>\n</head>\n<body>\n{}\n</body>\n</html>\n",
        escape_xml(title), svg::color(scene.background), svg);
}

base::Result<std::string, std::string> write_export(ExportJob job)
{
    if (auto* text = std::get_if<ExportJob::Text>(&job.job))
        return std::move(text->text);
    if (auto* page = std::get_if<ExportJob::NotePage>(&job.job))
        return note::note_to_html(page->note);
    // The other two alternatives have returned by now, so this get cannot throw.
    auto& drawing = std::get<ExportJob::Drawing>(job.job);
    switch (drawing.format) {
    case export_format::ExportFormat::Svg:
        return svg::write_svg(drawing.scene, std::nullopt);
    case export_format::ExportFormat::Html:
        return map_html_page(drawing.scene, drawing.title);
    case export_format::ExportFormat::Png: {
        // PNGs made from a job are never transparent; the command line's --transparent calls
        // png::rasterize itself.
        auto image = png::rasterize(drawing.scene, false);
        if (!image)
            return base::Err { std::move(image).error() };
        return ::png::encode_png(*image);
    }
    case export_format::ExportFormat::Pdf:
        return pdf::write_pdf(drawing.scene, drawing.title);
    case export_format::ExportFormat::Opml:
    case export_format::ExportFormat::Markdown:
        break;
    }
    // With NDEBUG the assert vanishes, and the caller gets the error below instead.
    assert(false && "outline formats are prepared as text jobs");
    return base::Err { std::string("not a drawing format") };
}

}
