#pragma once

// An export scene as one self-contained SVG document: background and dot grid,
// the items as shapes, and each node text as one text element stretched to the
// width the layout measured, so the drawing keeps its geometry in any font. The
// pieces also build the SVG that a map's HTML page embeds.

#include "mindmap/scene/scene.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace export_ {

enum class XmlPlace {
    Text,
    // Tab, line feed and carriage return as character references, since a reader
    // would fold them into spaces inside an attribute value.
    Attribute,
};

// "&", "<", ">" and the double quote as entities; the control characters but tab,
// line feed and carriage return, and U+FFFE and U+FFFF, dropped; bytes that are not
// UTF-8 written as U+FFFD.
std::string escape_xml(std::string_view, XmlPlace = XmlPlace::Text);

}

namespace export_::svg {

using mindmap::scene::Rect;
using mindmap::scene::Size;

// The file; with a requested size, a window of that size centred on the content.
std::string write_svg(mindmap::scene::ExportScene const&, std::optional<Size> size);

void write_header(std::string& out, Rect view_box, std::optional<Size> size);
void write_background(std::string& out, mindmap::scene::ExportScene const&, Rect area);
void write_items(std::string& out, mindmap::scene::ExportScene const&);
std::string path_data(std::span<mindmap::scene::PathSegment const>);

// round(10 × v) / 10 in f32 as the shortest decimal that reads back, without
// exponent, "+" or trailing ".0"; -0 prints 0.
std::string number(float v);
// "#rrggbb"; alpha is dropped.
std::string color(base::Color);

}
