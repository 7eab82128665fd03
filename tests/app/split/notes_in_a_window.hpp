#pragma once

// Notes opened one after another in a window driven headless, each from a file of its
// own, and the commands the palette and the menus run on them.

#include "window_loop.hpp"
#include "app/base/msg/pane.hpp"
#include "command/command.hpp"
#include "mindmap/editor/message.hpp"
#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"

#include <string>

namespace test {

struct NotesInAWindow : WindowLoop {
    TempDir dir;
    int notes { 0 };

    app::PaneAddress open(std::string const& text)
    {
        auto const path = dir / ("Note " + std::to_string(++notes) + ".md");
        write_file(path, text);
        run(app.open_path(first, path));
        return *app.focused_pane(first.window);
    }
    std::string text_of(app::PaneAddress address) { return app.pane(address)->note->current_text(); }
    void command(app::PaneAddress address, ::command::Kind kind)
    {
        mindmap::editor::MapMessage m { mindmap::editor::MapMessage::Command { ::command::Command::of(kind) } };
        run(app.update(app::Message(app::msg::Pane { address, std::make_shared<mindmap::editor::MapMessage>(std::move(m)) })));
    }
};

}
