/*
 * Captures a map as an export job. prepare_map_export finishes the two outline formats at once as
 * text, and for the drawing formats builds the scene that write_export later draws. opml writes
 * the topic tree as nested outline elements, with a link for each topic that has an entry in
 * note_links.
 */
#include "export/outline.hpp"

#include "export/svg.hpp"

#include "mindmap/outline/outline.hpp"
#include "unicode/percent.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace export_::outline {

namespace {

// Deeper levels are written in full; only their indentation stops growing.
constexpr std::size_t MAX_INDENT_DEPTH = 32;

// Depth 0 gives 4 spaces, and depth 32 or more gives 68.
std::string indentation(std::size_t depth) { return std::string(4 + 2 * std::min(depth, MAX_INDENT_DEPTH), ' '); }

}

// Walks each root depth first with its own stack instead of recursion, so a deep map does not use
// up the call stack.
std::string opml(mindmap::scene::ExportSource const& source, std::string_view title)
{
    auto const& map = source.map;
    std::string out = fmt::format("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"2.0\">\n  <head>\n"
                                  "    <title>{}</title>\n  </head>\n  <body>\n",
        escape_xml(title, XmlPlace::Attribute));
    struct Entry {
        mindmap::NodeId id;
        std::size_t depth;
        // Set on a topic's second visit, when only its end tag is left to write.
        bool close;
    };
    std::vector<Entry> stack;
    for (auto const& root : map.roots) {
        stack.push_back({ root.node, 0, false });
        while (!stack.empty()) {
            auto entry = stack.back();
            stack.pop_back();
            if (entry.close) {
                out += indentation(entry.depth) + "</outline>\n";
                continue;
            }
            auto const& node = map.node(entry.id);
            out += indentation(entry.depth);
            out += "<outline text=\"" + escape_xml(node.text, XmlPlace::Attribute) + "\"";
            auto link = source.note_links.find(entry.id);
            if (link != source.note_links.end())
                out += " type=\"link\" url=\"" + escape_xml(unicode::file_url(link->second), XmlPlace::Attribute) + "\"";
            if (node.children.empty()) {
                out += "/>\n";
                continue;
            }
            out += ">\n";
            // The closing entry goes in below the children, so it comes out after all of them, and
            // the children go in reversed so that the first comes out first. For A with children B
            // and C the stack is A's close, C, B.
            stack.push_back({ entry.id, entry.depth, true });
            for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
                stack.push_back({ *child, entry.depth + 1, false });
        }
    }
    out += "  </body>\n</opml>\n";
    return out;
}

// The Markdown outline takes no title.
ExportJob prepare_map_export(mindmap::scene::ExportSource const& source, export_format::ExportFormat format, std::string_view title)
{
    switch (format) {
    case export_format::ExportFormat::Opml:
        return { ExportJob::Text { opml(source, title) } };
    case export_format::ExportFormat::Markdown:
        return { ExportJob::Text { mindmap::outline::to_outline_markdown(source.map) } };
    case export_format::ExportFormat::Svg:
    case export_format::ExportFormat::Html:
    case export_format::ExportFormat::Png:
    case export_format::ExportFormat::Pdf:
        break;
    }
    // The title is copied, since a view could outlive its text once the job is finished elsewhere.
    return { ExportJob::Drawing { mindmap::scene::build_scene(source), std::string(title), format } };
}

}
