/*
 * Builds the layers of a map pane from the editor's state and stacks them, canvas first and an
 * open picker last. Each layer function reads the editor and context without changing them, and
 * controls answer with messages, mostly commands, rename edits or find events. Layers that depend
 * on a state, such as the rename field, are left out when that state is absent. Positions and
 * sizes in map units are turned into pane units here, through the editor's camera.
 */
#include "mindmap/view/view.hpp"

#include "keymap/keymap.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/pin.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/stack.hpp"
#include "kit/widget/text.hpp"
#include "kit/widget/text_input.hpp"
#include "kit/widget/tooltip.hpp"
#include "mindmap/editor/message.hpp"
#include "mindmap/menu/menu.hpp"
#include "mindmap/view/parts.hpp"
#include "tags/tags.hpp"
#include "theme/theme.hpp"
#include "ui/autohide.hpp"
#include "ui/icons.hpp"
#include "ui/style.hpp"
#include "unicode/case.hpp"

#include <fmt/format.h>

#include <cmath>

namespace mindmap::view {

namespace {

using namespace kit::widget;
using command::Command;
using command::Kind;
using theme::ColorRole;
using theme::role;

constexpr float EDGE_MARGIN = 16;

text::LineHeight lines(float factor) { return text::LineHeight::relative(factor); }

kit::AnyMessage command(Command c) { return message(editor::MapMessage::Command { c }); }

// A layer over the whole pane holding its content in one corner or edge, 16 from the pane's edges.
kit::Element corner(kit::Element content, kit::Alignment x, kit::Alignment y)
{
    return container(std::move(content)).width(kit::Fill).height(kit::Fill).padding(EDGE_MARGIN).align_x(x).align_y(y);
}

kit::Element canvas_layer(editor::MapEditor const& editor, MapPaneContext const& context)
{
    mindmap::canvas::MapCanvas canvas;
    auto const& find = editor.find_bar;
    // An open find bar with an empty query is not a search: the canvas then gets neither matches
    // nor a current match.
    bool searching = find.open && !find.query.empty();
    if (editor.rename)
        canvas.renaming = editor.rename->node;
    // The index is checked against the present matches, so one left past the end of the list gives
    // no current match instead of a read out of bounds.
    if (searching && find.current && *find.current < find.matches.size())
        canvas.current_match = find.matches[*find.current];
    // The canvas receives pointers into the editor for the map, boxes, measures, selection and
    // motion, so the editor must stay in place for as long as the canvas element is used.
    canvas.map = &editor.map;
    canvas.boxes = &editor.shown_boxes();
    canvas.measures = &editor.measure_cache;
    canvas.focused = editor.focused;
    canvas.selected = &editor.selected;
    canvas.note_link_known = context.note_link_known;
    if (searching)
        canvas.matches = find.matches;
    canvas.motion = editor.motion ? &*editor.motion : nullptr;
    // A selected connection is shown only while no node is focused. It must still exist in the
    // map, in either direction: a selection of (3, 7) is accepted when the map holds 7 to 3. The
    // pair is passed on as the selection has it, not turned to the connection's direction.
    if (!editor.focused && editor.selected_connection) {
        auto [from, to] = *editor.selected_connection;
        for (auto const& c : editor.map.connections)
            if ((c.from == from && c.to == to) || (c.from == to && c.to == from)) {
                canvas.selected_connection = editor.selected_connection;
                break;
            }
    }
    canvas.centre = { editor.camera.x, editor.camera.y };
    canvas.zoom = editor.camera.zoom;
    canvas.scale_factor = context.scale_factor;
    canvas.show_grid = context.show_grid;
    // Wraps the canvas's own events, so that the pane receives the same message type from the
    // canvas as from the other layers.
    return kit::Element(std::move(canvas)).map<editor::MapCanvasEvent>([](editor::MapCanvasEvent e) { return editor::MapMessage { editor::MapMessage::Canvas { std::move(e) } }; });
}

// Places a text field over the box of the node being renamed, with the box's font, size and
// padding scaled by the zoom. Gives nothing when no rename is under way or its node can't be
// placed.
std::optional<kit::Element> rename_layer(editor::MapEditor const& editor)
{
    if (!editor.rename)
        return std::nullopt;
    NodeId id = editor.rename->node;
    auto const* box = editor.shown_boxes().find(id);
    // The rename may name a node that has no shown box or is no longer live; both are ruled out
    // before the node itself is read below.
    if (!box || !editor.map.is_live(id))
        return std::nullopt;
    auto const& node = editor.map.node(id);
    // The depth class decides text size, weight and padding together, so the field has to use the
    // same class as the box it covers.
    auto k = layout::depth_class(box->depth);
    bool underline = editor.map.shape == NodeShape::Underline;
    text::FontDescriptor font;
    font.weight = node.bold ? text::WEIGHT_BOLD : layout::text_weight(k, false);
    float s = layout::text_size(k);
    // Vertical padding before zoom: 14 for class 0, 7 for class 1 (6 with underlined nodes), and 5
    // for deeper ones.
    float v = k == 0 ? 14 : k == 1 ? (underline ? 6 : 7) : 5;
    float h = 4;
    // Except for underlined nodes below class 0, which keep a side padding of 4, the text is
    // centred in the width left beside the note mark. A box 120 wide with text 80 wide and 16 of
    // note space gives (120 - 16 - 80) / 2 = 12 on each side.
    if (k == 0 || !underline) {
        auto const* measure = editor.measure_cache.find(id);
        float available = box->width - (measure && measure->has_note ? layout::note_space(s) : 0);
        h = (available - (measure ? measure->laid_out.width : 0)) / 2;
    }
    float z = editor.camera.zoom;
    // The box and text sizes are in map units, so each is multiplied by the zoom. The extra 12 of
    // width is added after scaling and stays the same at every zoom.
    auto field = text_input("", node.text)
                     .id(editor.rename_input)
                     .size(s * z)
                     .font(font)
                     .line_height(lines(1.3f))
                     .width(kit::Length(box->width * z + 12))
                     .padding({ v * z, h * z })
                     .style(ui::style::bare_text_input)
                     .on_input([](std::string text) { return message(editor::MapMessage::RenameText { std::move(text) }); })
                     .on_paste_lines([](kit::widget::PastedLines pasted) {
                         return message(editor::MapMessage::PasteIntoName { std::move(pasted.text), std::move(pasted.value), pasted.from, pasted.to });
                     })
                     .on_submit(message(editor::MapMessage::CommitRename {}))
                     // The name is the map's: the map's undo takes the rename back.
                     .undo_goes_on();
    // The camera's point lies at the centre of the viewport, and distances from it grow with the
    // zoom. In a viewport 800 wide, with the camera at x 100 and zoom 2, a box at x 150 lands at
    // 400 + 2 * 50 = 500.
    kit::Point at { editor.camera.viewport_width / 2 + z * (box->x - editor.camera.x),
        editor.camera.viewport_height / 2 + z * (box->y - editor.camera.y) };
    return pin(std::move(field)).position(at).width(kit::Fill).height(kit::Fill);
}

// Appends the command's shortcut after two spaces; a command without one keeps its bare label,
// with no trailing gap.
std::string with_shortcut(std::string label, Kind kind)
{
    auto shortcut = keymap::shortcut_text(command::Action(Command::of(kind)));
    return shortcut.empty() ? label : fmt::format("{}  {}", label, shortcut);
}

// Builds the find bar for the top right corner: query field, status, the two step buttons and a
// close button. Each of them publishes a find event; the query, matches and status are read back
// from the editor on the next view pass.
kit::Element find_layer(editor::MapEditor const& editor)
{
    auto const& find = editor.find_bar;
    auto field = text_input("Find…", find.query)
                     .id(editor.find_input)
                     .size(13)
                     .width(kit::Length(200))
                     .padding({ 5, 8 })
                     .style(ui::style::text_input)
                     .on_input([](std::string text) { return message(editor::MapMessage::Find { editor::FindEvent { editor::FindEvent::Query { std::move(text) } } }); })
                     .on_submit(message(editor::MapMessage::Find { editor::FindEvent { editor::FindEvent::Submit {} } }));
    // An empty query also has no matches but isn't a failed search, so it doesn't get the error
    // colour.
    bool nothing = !find.query.empty() && find.matches.empty();
    // The fixed width keeps the buttons beside the status from shifting as its text changes.
    auto status = kit::widget::text(find.status)
                      .size(12)
                      .line_height(lines(1.3f))
                      .width(kit::Length(76))
                      .align_x(text::Align::Center)
                      .color(role(nothing ? ColorRole::Error : ColorRole::Comment));
    bool any = !find.matches.empty();
    // Without matches there is nowhere to step to, so both step buttons are given no message.
    auto step = [&](editor::FindEvent event) -> std::optional<kit::AnyMessage> {
        if (!any)
            return std::nullopt;
        return message(editor::MapMessage::Find { std::move(event) });
    };
    auto close_glyph = kit::widget::text(std::string(ui::icons::glyph(Icon::Close)))
                           .size(14)
                           .line_height(lines(1.0f))
                           .font(ui::icons::FONT)
                           .align_x(text::Align::Center);
    auto close = tooltip(button(std::move(close_glyph))
                             .padding(5)
                             .style(ui::style::ghost_button)
                             .on_press(message(editor::MapMessage::Find { editor::FindEvent { editor::FindEvent::Close {} } })),
        container(kit::widget::text("Close  Escape").size(12).line_height(lines(1.3f))).padding({ 4, 8 }).style(ui::style::popup),
        Tooltip::Position::Bottom)
                     .gap(6);
    auto bar = row(std::move(field), std::move(status),
        mindmap::menu::map_item("↑", with_shortcut("Previous Match", Kind::FindPrevious), step(editor::FindEvent { editor::FindEvent::Previous {} })),
        mindmap::menu::map_item("↓", with_shortcut("Next Match", Kind::FindNext), step(editor::FindEvent { editor::FindEvent::Next {} })), std::move(close))
                   .spacing(2)
                   .align_y(kit::Alignment::Center);
    return corner(container(std::move(bar)).padding(4).style(ui::style::popup), kit::Alignment::End, kit::Alignment::Start);
}

kit::Element palette_layer(Map const& map)
{
    static constexpr char const* SHAPES[] = { "Underline", "Pill", "Rounded", "Square" };
    static constexpr char const* LINES[] = { "Curved", "Straight", "Angled" };
    auto items = column().spacing(2).align_x(kit::Alignment::Center);
    // The index serves both as the enum value and as the place in SHAPES, so the names must stay
    // in the order of NodeShape's values. A new shape needs a name and a higher loop bound.
    for (std::uint8_t i = 0; i < 4; ++i)
        items.push_back(mindmap::menu::map_item_drawn_icon(NodeShape(i), fmt::format("{} Nodes", SHAPES[i]), map.shape == NodeShape(i),
            command(Command::map_node_shape(NodeShape(i)))));
    // The bar alone is filled, on whole pixels so it stays sharp; its padding stays clear.
    auto bar = container(space(kit::Length(24), kit::Length(1))).style([](kit::Theme const&) {
        auto s = filled(ColorRole::SurfaceHi);
        s.snap = true;
        return s;
    });
    items.push_back(container(std::move(bar)).padding({ 4, 6 }));
    // The same pairing holds between LINES and the values of LineStyle: index 1 is both the label
    // "Straight" and LineStyle(1).
    for (std::uint8_t i = 0; i < 3; ++i)
        items.push_back(mindmap::menu::map_item_drawn_icon(LineStyle(i), fmt::format("{} Lines", LINES[i]), map.lines == LineStyle(i),
            command(Command::map_lines(LineStyle(i)))));
    auto box = container(std::move(items)).padding(4).style(ui::style::popup);
    return corner(ui::Autohide(std::move(box), EDGE_MARGIN, ui::Autohide::Anchor::Left), kit::Alignment::Start, kit::Alignment::Center);
}

// A toolbar's box: 36 high, its content centred, with the side padding given.
kit::Element toolbar(kit::Element content, float side)
{
    return container(std::move(content)).height(kit::Length(36)).align_y(kit::Alignment::Center).padding({ 0, side }).style(ui::style::popup);
}

// Tells whether the undo or redo button has something to act on. The checks are ordered: a special
// view turns both off, then a note's history takes precedence over the start page and the map's
// own history.
bool undo_enabled(editor::MapEditor const& editor, MapPaneContext const& context, bool redo)
{
    if (context.special_view)
        return false;
    // The first count is the undo depth and the second the redo depth. With {3, 0} undo is enabled
    // and redo is not, whatever the map's history holds.
    if (context.note_history)
        return (redo ? context.note_history->second : context.note_history->first) > 0;
    if (context.start_page)
        return false;
    if (redo)
        return !editor.history.redo_steps().empty();
    // A pending rename can be undone even when the map has no undo steps yet. It doesn't count for
    // redo.
    return !editor.history.undo_steps().empty() || editor.rename_pending();
}

kit::Element bottom_left_layer(editor::MapEditor const& editor, MapPaneContext const& context)
{
    // A disabled button is given no command, so the enabled state and the message can't disagree.
    auto maybe = [](bool enabled, Kind kind) -> std::optional<kit::AnyMessage> {
        if (!enabled)
            return std::nullopt;
        return command(Command::of(kind));
    };
    auto undo_bar = toolbar(row(mindmap::menu::icon_item(Icon::Undo, "Undo", maybe(undo_enabled(editor, context, false), Kind::Undo)),
                                mindmap::menu::icon_item(Icon::Redo, "Redo", maybe(undo_enabled(editor, context, true), Kind::Redo)))
                                .spacing(2)
                                .align_y(kit::Alignment::Center),
        4);
    auto group = row(std::move(undo_bar)).spacing(8).align_y(kit::Alignment::End);
    if (context.show_hints) {
        auto hints = row().spacing(14).align_y(kit::Alignment::Center);
        std::pair<Kind, char const*> const commands[] = {
            { Kind::AddChild, "Child" }, { Kind::AddSibling, "Sibling" }, { Kind::Rename, "Rename" }, { Kind::Delete, "Delete" }
        };
        // Shortcuts are looked up on each view pass, so the hints follow the current keymap. A
        // command with no shortcut is skipped, while the two mouse hints after the loop don't
        // depend on the keymap.
        for (auto const& [kind, label] : commands) {
            auto shortcut = keymap::shortcut_text(command::Action(Command::of(kind)));
            if (!shortcut.empty())
                hints.push_back(mindmap::menu::map_item_with_hint(std::string(shortcut), label));
        }
        hints.push_back(mindmap::menu::map_item_with_hint("Scroll", "Pan"));
        hints.push_back(mindmap::menu::map_item_with_hint("Shift-drag", "Select"));
        group.push_back(ui::Autohide(toolbar(std::move(hints), 12), EDGE_MARGIN, ui::Autohide::Anchor::Bottom));
    }
    return corner(std::move(group), kit::Alignment::Start, kit::Alignment::End);
}

// Builds the zoom bar for the bottom right corner. The percentage is itself a button that asks for
// the actual size.
kit::Element zoom_layer(editor::MapEditor const& editor)
{
    // The zoom is a factor, so 1.25 reads "125%", rounded to whole percents. The fixed width keeps
    // the neighbouring buttons in place as the number gains or loses a digit.
    auto percent = button(kit::widget::text(fmt::format("{:.0f}%", editor.camera.zoom * 100))
                              .size(12)
                              .line_height(lines(1.3f))
                              .width(kit::Length(44))
                              .align_x(text::Align::Center))
                       .padding({ 5, 4 })
                       .style(ui::style::ghost_button)
                       .on_press(command(Command::of(Kind::ActualSize)));
    auto divider = container(space(kit::Length(1), kit::Length(16))).style([](kit::Theme const&) { return filled(ColorRole::SurfaceHi); });
    auto bar = row(mindmap::menu::label("−", command(Command::of(Kind::ZoomOut))), std::move(percent),
        mindmap::menu::label("+", command(Command::of(Kind::ZoomIn))), std::move(divider), mindmap::menu::label("Fit", command(Command::of(Kind::FitView))))
                   .spacing(2)
                   .align_y(kit::Alignment::Center);
    return corner(toolbar(std::move(bar), 4), kit::Alignment::End, kit::Alignment::End);
}

}

// Assembles the pane's layers. The order of the pushes is the stacking order, so moving one
// changes what covers what.
kit::Element view_map(editor::MapEditor const& editor, MapPaneContext const& context)
{
    std::vector<kit::Element> layers;
    layers.push_back(canvas_layer(editor, context));
    // The rename field and the preview card are optional: an empty result adds no layer at all,
    // rather than an empty one over the canvas.
    if (auto rename = rename_layer(editor))
        layers.push_back(std::move(*rename));
    if (auto card = preview_card(editor))
        layers.push_back(std::move(*card));
    if (editor.find_bar.open)
        layers.push_back(find_layer(editor));
    layers.push_back(palette_layer(editor.map));
    layers.push_back(bottom_left_layer(editor, context));
    layers.push_back(zoom_layer(editor));
    // A picker can consist of several layers; they are added in the order given, after all the
    // bars, so they lie above them.
    if (editor.picker)
        for (auto& layer : picker_layers(*editor.picker))
            layers.push_back(std::move(layer));
    return Stack(std::move(layers)).width(kit::Fill).height(kit::Fill);
}

mindmap::canvas::NoteLinkKnown note_link_known(std::unordered_set<std::string> const& names, bool enabled)
{
    if (!enabled)
        return {};
    // The target name is taken out of the link first and then lower-cased. With "ideas" in the
    // set, a link whose target name is "Ideas" is found; an entry stored with capitals could never
    // match.
    return [&names](std::string_view link) {
        return names.contains(unicode::to_lower(tags::link_target_name(link)));
    };
}

}
