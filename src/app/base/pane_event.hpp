#pragma once

// What the parts around a pane's content send to the pane's address: the window's
// sidebar with its Todos and Tags sections, the palette or the pane's document chooser,
// the Switch button and the note card's buttons. The map's own events are MapMessages.

#include <cstdint>
#include <memory>
#include <variant>

namespace app::sidebar {
struct SidebarMessage;
}
namespace app::todos {
struct TodosMessage;
}
namespace app::command_palette {
struct PaletteMessage;
}

namespace app {

enum class NotePanelChoice : std::uint8_t;

struct PaneEvent {
    // A message of the window's sidebar, and of its Todos and Tags sections.
    struct Sidebar {
        std::shared_ptr<sidebar::SidebarMessage const> message;
    };
    struct Todos {
        std::shared_ptr<todos::TodosMessage const> message;
    };
    // The pane's Switch button: the pane takes the focus and the palette opens to
    // choose what it shows.
    struct SwitchDocument { };
    // A message of the window's palette, or of the pane's document chooser.
    struct Palette {
        std::shared_ptr<command_palette::PaletteMessage const> message;
    };
    // A button of the note card shown over the map, or a press beside the card.
    struct NotePanel {
        NotePanelChoice choice;
    };

    std::variant<Sidebar, Todos, SwitchDocument, Palette, NotePanel> value;
};

}
