#pragma once

// Export and copy of the focused pane's document: the job prepared on the main thread,
// the save dialog, the bytes made and written on the blocking pool, the clipboard.

#include "app/state/app.hpp"
#include "export/job.hpp"
#include "export_format/format.hpp"
#include "platform/dialog.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace commonmark {
class Parser;
}

namespace app::document {

// The document's suggested name and its job; none for a pane that shows a view, a
// start page, or a note in any format but HTML.
std::optional<std::pair<std::string, export_::ExportJob>> prepare_export(app::App const& app,
    std::optional<app::PaneAddress> target, export_format::ExportFormat format);

// The target of the next wiki link among the parser's events; none at their end.
std::optional<std::string> next_wiki_target(commonmark::Parser& parser);

}

namespace app::document {

// The export-* commands ("export" is a keyword): the dialog and the export, or nothing.
Task export_(App& app, std::optional<PaneAddress> target, export_format::ExportFormat format);
// What copy-map-as-* puts on the clipboard.
enum class CopyAs : std::uint8_t { Outline, Image };
Task copy_map(App& app, std::optional<PaneAddress> target, CopyAs as);

}

namespace app::document {

// Asks where the export goes, offering `name` (the shown name of `source`, the
// document's file, when it has one: an answer of that name keeps the file's bytes);
// the answer comes back as `ExportPathChosen`.
Task export_document(std::string name, std::optional<Path> source, export_::ExportJob job, export_format::ExportFormat format);
// The texts of the format's dialog: "Export as SVG", filter "SVG image" of "svg".
std::string export_title(export_format::ExportFormat format);
platform::dialog::Filter export_filter(export_format::ExportFormat format);
// The bytes made and written on the blocking pool, ending in `MapExportFailed`.
Task write_export_file(std::shared_ptr<export_::ExportJob const> job, Path path);
// The picture drawn on the blocking pool, ending in `MapCopyFailed` with it.
Task copy_map_as_image(export_::ExportJob job);

}
