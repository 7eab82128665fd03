// The main window view: the title row, the tab bar, the sidebar column and the pane
// grid of the active tab, each pane showing what it holds.

#include "app/state/app.hpp"
#include "app/split/caption.hpp"
#include "app/command_palette/view.hpp"
#include "app/graph/pane.hpp"
#include "app/keys/shortcuts_view.hpp"
#include "app/base/msg/close_tab_requested.hpp"
#include "app/base/msg/command.hpp"
#include "app/base/msg/drag_window.hpp"
#include "app/base/msg/pane.hpp"
#include "app/base/msg/pane_clicked.hpp"
#include "app/base/msg/pane_hovered.hpp"
#include "app/base/msg/pane_resized.hpp"
#include "app/base/msg/pointer_moved.hpp"
#include "app/base/msg/tab_hovered.hpp"
#include "app/base/msg/tab_pressed.hpp"
#include "app/base/msg/toggle_maximize.hpp"
#include "app/settings_view/settings_view.hpp"
#include "app/sidebar/panel.hpp"
#include "app/context_menu/menu_view.hpp"
#include "app/sidebar/new_menu.hpp"
#include "app/split/split.hpp"
#include "app/tags/pane_view.hpp"
#include "app/todos/reminder_notice.hpp"
#include "app/base/view_parts.hpp"
#include "app/window_view.hpp"
#include "dates/local_clock.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/mouse_area.hpp"
#include "kit/widget/pane_grid.hpp"
#include "kit/widget/rule.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/stack.hpp"
#include "kit/widget/text.hpp"
#include "kit/widget/tooltip.hpp"
#include "library/file_names.hpp"
#include "mindmap/canvas/backdrop.hpp"
#include "mindmap/editor/message.hpp"
#include "mindmap/menu/menu.hpp"
#include "mindmap/view/view.hpp"
#include "ui/unsaved_dot.hpp"
#include "note/message.hpp"
#include "note/view/note_view.hpp"
#include "platform/title_bar/title_bar.hpp"
#include "theme/theme.hpp"
#include "ui/icons.hpp"
#include "ui/right_press.hpp"
#include "ui/style.hpp"
#include "ui/unfold.hpp"

#include <algorithm>
#include <cstdint>

namespace app {

namespace {

using namespace kit::widget;
using theme::ColorRole;
using view_parts::inter;
using view_parts::message;
using view_parts::role;

constexpr float TITLE_BAR_HEIGHT = 52;
// Used with two tabs or more; window_view leaves the tab bar out for a single tab.
constexpr float TAB_BAR_HEIGHT = 30;


// A background style from a colour role. The role is looked up when the style runs, not when fill
// is called, and alpha scales the colour's own alpha: 0.35 over an opaque colour gives 0.35, over
// a half-transparent one 0.175.
Container::StyleFn fill(ColorRole r, float alpha = 1)
{
    return [r, alpha](kit::Theme const&) {
        Container::Style s;
        auto c = role(r);
        c.a *= alpha;
        s.background = c;
        return s;
    };
}

// The line is an empty space with a background, since a space alone draws nothing to see.
kit::Element divider_line()
{
    return container(space(kit::Fill, kit::Length(1))).width(kit::Fill).height(kit::Length(1)).style(fill(ColorRole::SurfaceHi));
}


// An icon is a character of the icon font. The relative line height of 1 keeps its line as tall as
// its size, so the padding of a button around it gives the button's full height: 12 with a padding
// of 2 makes 16.
kit::Element icon_text(Icon glyph, float size)
{
    return kit::widget::text(std::string(ui::icons::glyph(glyph))).size(size).font(ui::icons::FONT).line_height(text::LineHeight::relative(1.0f));
}

// What the pane's map messages become: messages of the pane.
auto to_pane(PaneAddress address)
{
    // The map message moves into a shared pointer, so copies of the pane message share it. It
    // takes the place right after the address; a note's message goes one place further, as
    // note_view does it.
    return [address](mindmap::editor::MapMessage m) { return Message(msg::Pane { address, std::make_shared<mindmap::editor::MapMessage>(std::move(m)) }); };
}

// The sidebar and its divider, shown by the fraction `reveal`, as wide as the routing
// of pointer events takes them.
float sidebar_term(settings::Settings const& settings, float reveal)
{
    // The 1 is the divider beside the sidebar. With a sidebar 240 wide and half slid in, this
    // gives (240 + 1) * 0.5 = 120.5; hidden, it gives 0.
    return (settings.shown_sidebar_width() + 1) * reveal;
}

// Shows the hidden sidebar; it sits after the caption buttons placed at the left.
kit::Element show_sidebar_button(PaneAddress address)
{
    auto const places = split::caption_layout();
    // The first three places of the layout are those at the left; Empty ones take no room. The
    // layout needs at least three places for this range to hold.
    auto const left_buttons = std::count_if(places.begin(), places.begin() + 3, [](split::CaptionButton b) { return b != split::CaptionButton::Empty; });
    kit::Padding padding;
    // Two buttons at the left move the toggle to 8 plus twice the button width; with none it sits
    // 8 from the edge.
    padding.left = 8 + static_cast<float>(left_buttons) * platform::title_bar::CAPTION_BUTTON_WIDTH;
    // The command goes out as a map message of the given pane, wrapped by to_pane like the
    // messages of the map view, so it takes the same way as a command given there.
    auto toggle = button(icon_text(Icon::Sidebar, 16))
                      .padding(5)
                      .style(ui::style::ghost_button)
                      .on_press(kit::AnyMessage(to_pane(address)(mindmap::editor::MapMessage { mindmap::editor::MapMessage::Command { ::command::Command::of(::command::Kind::ToggleSidebar) } })));
    return container(std::move(toggle)).padding(padding).height(kit::Fill).align_y(kit::Alignment::Center);
}

// The row shows the focused pane's title and serves as the handle for moving the window: a drag
// moves it, a double click toggles maximize. It is laid out beside the sidebar, not above it, so
// it has to make up for the sidebar's width to centre the title.
kit::Element title_row(Window const& w, WindowId id, settings::Settings const& settings, float reveal)
{
    auto const& pane = w.active_tab().focused_pane();
    auto title = kit::widget::text(pane.title(settings)).size(13).font(inter(text::WEIGHT_MEDIUM)).line_height(text::LineHeight::relative(1.3f)).wrapping(text::Wrap::None).elide();
    bool const dot = pane.shown_document_unsaved();
    // The 7 wide space before the title balances the dot behind it, so the title does not shift
    // aside when the document gets unsaved changes.
    kit::Element row_element = dot ? kit::Element(row(space(kit::Length(7), kit::Length(7)), std::move(title), ui::unsaved_dot()).spacing(6).align_y(kit::Alignment::Center))
                                   : kit::Element(std::move(title));
    kit::Padding padding;
    // Padding by the sidebar's width at the right centres the title in the whole window. In a
    // window 1000 wide with 240 taken at the left, the row spans 240 to 1000; less 240 at the
    // right it ends at 760, and the middle of 240 to 760 is 500.
    padding.right = sidebar_term(settings, reveal);
    kit::Element centred = container(std::move(row_element)).center().padding(padding);
    // The toggle shows only while the sidebar is fully hidden and goes as soon as it starts to
    // slide in. It is stacked over the title rather than put in a row with it, so the title keeps
    // its place.
    if (reveal == 0)
        centred = stack(std::move(centred), show_sidebar_button({ id, w.active_tab().id, w.active_tab().focused })).width(kit::Fill).height(kit::Fill);
    auto bar = container(std::move(centred)).width(kit::Fill).height(kit::Length(TITLE_BAR_HEIGHT)).style(fill(ColorRole::BgDark));
    return mouse_area(std::move(bar)).on_drag(message(msg::DragWindow { id })).on_double_click(message(msg::ToggleMaximize { id }));
}

// "New Tab" over the document chooser, else the pane's title.
std::string tab_title(Pane const& pane, settings::Settings const& settings)
{
    return pane.shows_chooser() ? "New Tab" : pane.title(settings);
}

// Each tab is a cell that fills an equal share of the bar, with its title and a small box for the
// close button or the unsaved dot. The new-tab button follows the last cell. Presses and hovers
// leave as messages with the window's and the tab's id, so they do not depend on the tab's
// position.
kit::Element tab_bar(Window const& w, WindowId id, settings::Settings const& settings)
{
    auto bar = row().height(kit::Length(TAB_BAR_HEIGHT)).width(kit::Fill);
    for (std::size_t i = 0; i < w.tabs.size(); ++i) {
        auto const& tab = w.tabs[i];
        auto const& pane = tab.focused_pane();
        bool const active = i == w.active;
        bool const hovered = w.hovered_tab == tab.id;
        // The box is 16 x 16 in each of its three states, empty, close button and dot, so the
        // title keeps its width when the pointer comes or the document changes.
        kit::Element trailing = space(kit::Length(16), kit::Length(16));
        // Hover wins over the dot: a changed tab shows its close button while the pointer is on
        // it. The button fits the box exactly, a glyph of 12 with a padding of 2 on either side.
        if (hovered)
            trailing = container(button(icon_text(Icon::Close, 12)).padding(2).style(ui::style::ghost_button).on_press(message(msg::CloseTabRequested { id, tab.id })))
                           .width(kit::Length(16))
                           .height(kit::Length(16));
        // The dot is of what the tab's name names, as the title row's is.
        else if (pane.shown_document_unsaved())
            // Centred inside its 16 x 16 box: `center()` would make the box fill the row.
            trailing = container(kit::widget::text("\u25CF").size(9).line_height(text::LineHeight::relative(1.3f)).color(role(ColorRole::Muted)))
                           .width(kit::Length(16))
                           .height(kit::Length(16))
                           .align_x(kit::Alignment::Center)
                           .align_y(kit::Alignment::Center);
        // A title longer than its tab is cut with "…"; the mark behind it stays whole.
        auto label = kit::widget::text(tab_title(pane, settings))
                         .size(12)
                         .line_height(text::LineHeight::relative(1.3f))
                         .color(role(active ? ColorRole::Text : ColorRole::Muted))
                         .wrapping(text::Wrap::None)
                         .elide();
        kit::Padding padding;
        padding.left = 8;
        padding.right = 8;
        auto cell = container(row(std::move(label), std::move(trailing)).spacing(4).align_y(kit::Alignment::Center))
                        .width(kit::Fill)
                        .height(kit::Fill)
                        .padding(padding)
                        .align_y(kit::Alignment::Center)
                        .style([active, hovered](kit::Theme const&) {
                            // The active tab keeps its own background under the pointer too. A tab
                            // that is neither active nor hovered sets none, so the bar's colour
                            // shows through.
                            Container::Style s;
                            if (active)
                                s.background = role(ColorRole::Bg);
                            else if (hovered)
                                s.background = role(ColorRole::Surface);
                            return s;
                        });
        // The line goes before each tab but the first, so three tabs have two lines and none
        // stands at the bar's left edge.
        if (i > 0)
            bar.push_back(container(space(kit::Length(1), kit::Fill)).height(kit::Fill).style(fill(ColorRole::SurfaceHi)));
        // The mouse area wraps the whole cell, so the hover that brings up the close button lasts
        // while the pointer is on that button. A middle press asks to close the tab with the same
        // message as the button.
        bar.push_back(mouse_area(std::move(cell))
                          .on_press(message(msg::TabPressed { id, tab.id }))
                          .on_middle_press(message(msg::CloseTabRequested { id, tab.id }))
                          .on_enter(message(msg::TabHovered { id, tab.id, TabHover::Entered }))
                          .on_exit(message(msg::TabHovered { id, tab.id, TabHover::Left })));
    }
    kit::Padding padding;
    padding.left = 4;
    padding.right = 4;
    // Unlike the tabs' messages, this command carries no window id.
    bar.push_back(container(button(icon_text(Icon::Plus, 14)).padding(5).style(ui::style::ghost_button).on_press(message(msg::Command { ::command::Command::of(::command::Kind::NewTab) })))
                      .padding(padding)
                      .height(kit::Fill)
                      .align_y(kit::Alignment::Center));
    return container(std::move(bar)).width(kit::Fill).style(fill(ColorRole::BgDark));
}

// The start page: the document chooser centred near the top, the command bar at the
// bottom.
kit::Element start_page(command_palette::CommandPalette const& chooser, PaneAddress address, bool show_grid, sidebar::UnsavedDocuments const& unsaved)
{
    using ::command::Command;
    using ::command::Kind;
    // These items send map messages without an address; the map call at the end of this function
    // gives them the pane's.
    auto items = row(mindmap::menu::command_item(Icon::MindMap, "New Mind Map", Command::of(Kind::New)), mindmap::menu::command_item(Icon::Note, "New Note", Command::of(Kind::NewNote)),
        mindmap::menu::command_item(Icon::Board, "New Board", Command::of(Kind::NewBoard)), mindmap::menu::command_item(Icon::FolderOpen, "Open\u2026", Command::of(Kind::Open)))
                     .spacing(2)
                     .align_y(kit::Alignment::Center);
    kit::Padding sides;
    sides.left = sides.right = 4;
    auto bar = container(std::move(items)).height(kit::Length(36)).padding(sides).align_y(kit::Alignment::Center).style(ui::style::popup);
    // The bar itself is only as wide as its items. This outer container fills the page and places
    // it at the bottom centre, 16 from the edge.
    auto placed = container(std::move(bar)).width(kit::Fill).height(kit::Fill).align_x(kit::Alignment::Center).align_y(kit::Alignment::End).padding(kit::Padding(16));
    auto field = container(command_palette::search_input(chooser, address)).width(kit::Fill).style(ui::style::popup);
    // The chooser is at most 560 wide. The search field and the list are separate children with a
    // gap between them, and both get the pane's address directly.
    auto list = container(column(std::move(field), command_palette::view(chooser, address, unsaved)).spacing(12).width(kit::Fill)).width(kit::Fill).max_width(560);
    auto placed_list = container(std::move(list)).width(kit::Fill).height(kit::Fill).align_x(kit::Alignment::Center).padding({ 96, 24, 24, 24 });
    // Layers are drawn in the order they are pushed: the grid at the back, then the chooser, then
    // the command bar, which stays above a list that reaches down to it.
    auto page = stack().width(kit::Fill).height(kit::Fill);
    if (show_grid)
        page.push_back(mindmap::canvas::Backdrop {});
    page.push_back(std::move(placed_list));
    // Only the bar needs its messages mapped, since the chooser's parts were given the address
    // when they were built.
    page.push_back(kit::Element(std::move(placed)).map<mindmap::editor::MapMessage>(to_pane(address)));
    return page;
}

// The map pane view, its messages addressed to the pane; without hints under a note card.
kit::Element map_view(App const& app, Pane const& pane, PaneAddress address)
{
    auto const& settings = app.settings;
    // The context carries what the map view needs from outside the map: settings, the index of
    // note names and the state of the pane. It is filled anew on each call, so a changed setting
    // shows with the next view.
    mindmap::view::MapPaneContext context;
    context.show_grid = !settings.grid_hidden;
    context.show_hints = !settings.hints_hidden && !pane.note_panel;
    // The ready flag goes along with the names, so the view can tell an index that is still being
    // read from one that lacks a note.
    context.note_link_known = mindmap::view::note_link_known(app.todo_index.note_names, app.todo_index.note_names_ready);
    context.scale_factor = pane.scale;
    context.special_view = pane.view.has_value();
    // A pane that waits for a document counts as a start page, whether it came from a split or
    // shows the chooser.
    context.start_page = pane.new_pane || pane.chooser.has_value();
    // With a note in the pane, the sizes of its undo and redo stacks go along, for instance 3 and
    // 0 after three edits with nothing undone. Without a note the field stays unset.
    if (pane.note)
        context.note_history = std::pair { pane.note->undo_stack.size(), pane.note->redo_stack.size() };
    return mindmap::view::view_map(pane.map, context).map<mindmap::editor::MapMessage>(to_pane(address));
}

// Where a note is shown: filling its pane, or on the card over its map.
enum class NoteShown : std::uint8_t {
    InPane,
    OnCard,
};

// The note pane view, its messages addressed to the pane; without the minimap on a note card.
kit::Element note_view(App const& app, Pane const& pane, PaneAddress address, NoteShown shown)
{
    // The pane must hold a note: it is dereferenced here without a test. pane_content has ruled
    // out the empty case before it calls this or note_card.
    auto const& note = *pane.note;
    auto const& settings = app.settings;
    auto const backlinks = split::backlinks_for(app.todo_index, note.path);
    note::view::NoteViewArgs args;
    args.backlinks = backlinks;
    args.show_toolbar = !settings.toolbar_hidden;
    args.show_minimap = !settings.minimap_hidden && shown != NoteShown::OnCard;
    auto const* window = app.window(address.window);
    // Focus takes three things: the window is still found, this tab is its active one, and this
    // pane is the one focused in that tab. A pane focused in a background tab therefore does not
    // count.
    args.focused = window && window->active_tab().id == address.tab && window->active_tab().focused == address.pane;
    args.font = settings.note_font;
    // A board takes the window's scale factor, by which it divides touchpad scrolls.
    args.board_param = pane.scale;
    // The second place, for a map message, stays empty and the note's message fills the third. The
    // address is captured by value, because the function runs when a message comes, after this
    // call has returned.
    return note::view::view_note(note, pane.note.view(), args).map<note::NoteMessage>([address](note::NoteMessage m) {
        return Message(msg::Pane { address, {}, std::make_shared<note::NoteMessage>(std::move(m)) });
    });
}

// The message for a choice on the note card. The bar's three items and the scrim all use it, so a
// press beside the card and the Close item have the same effect.
kit::AnyMessage card_choice(PaneAddress address, NotePanelChoice choice)
{
    return message(msg::Pane::of(address, { PaneEvent::NotePanel { choice } }));
}

// A note shown over its map: the map under a scrim that closes the card when pressed,
// the card at the top centre with its bar (the note's name, Open, Open in Split, Close).
kit::Element note_card(App const& app, Pane const& pane, PaneAddress address)
{
    auto const& note = *pane.note;
    // The icon takes its own tint where it has one and the muted colour otherwise.
    auto glyph = kit::widget::text(std::string(ui::icons::glyph(Icon::Note)))
                     .size(15)
                     .font(ui::icons::FONT)
                     .line_height(text::LineHeight::relative(1.0f))
                     .color(ui::icons::tint(Icon::Note).value_or(role(ColorRole::Muted)));
    // The title fills the room left in the bar, which pushes the three actions to its right end.
    auto title = kit::widget::text(library::shown_title(note.path)).size(14).font(inter(text::WEIGHT_SEMIBOLD)).line_height(text::LineHeight::relative(1.3f)).width(kit::Fill);
    auto bar = row(std::move(glyph), std::move(title), mindmap::menu::label("Open", card_choice(address, NotePanelChoice::Open)),
        mindmap::menu::action_item(Icon::SplitRight, "Open in Split", card_choice(address, NotePanelChoice::OpenInSplit)),
        mindmap::menu::action_item(Icon::Close, "Close", card_choice(address, NotePanelChoice::Close)))
                   .spacing(8)
                   .width(kit::Fill)
                   .align_y(kit::Alignment::Center);
    kit::Padding bar_padding;
    bar_padding.top = bar_padding.bottom = 6;
    bar_padding.left = bar_padding.right = 8;
    // OnCard tells note_view to leave out the minimap whatever the setting says. Toolbar, font and
    // backlinks are the same as for a note that fills its pane.
    auto card = column(container(std::move(bar)).width(kit::Fill).padding(bar_padding), divider_line(), note_view(app, pane, address, NoteShown::OnCard)).width(kit::Fill).height(kit::Fill);
    // The clip keeps the note's content inside the frame. The card fills the height it is given
    // but grows no wider than 760.
    auto framed = container(std::move(card)).width(kit::Fill).height(kit::Fill).max_width(760).clip().style(ui::style::opaque_popup);
    auto scrim = mouse_area(container(space(kit::Fill, kit::Fill)).width(kit::Fill).height(kit::Fill).style([](kit::Theme const&) {
        Container::Style s;
        s.background = kit::Color { 0, 0, 0, 0.35f };
        return s;
    })).on_press(card_choice(address, NotePanelChoice::Close));
    // The padding of 32 leaves a strip of scrim around the card even in a narrow pane: one 600
    // wide gives a card of 600 - 64 = 536, one 1000 wide would give 936 and is held to 760. opaque
    // keeps presses on the card from reaching the scrim and closing it.
    auto placed = container(opaque(std::move(framed))).width(kit::Fill).height(kit::Fill).align_x(kit::Alignment::Center).align_y(kit::Alignment::Start).padding(kit::Padding(32));
    // The order matters: the scrim has to lie over the map to dim it and take its presses, and
    // under the card to leave the note usable.
    return stack(map_view(app, pane, address), std::move(scrim), std::move(placed)).width(kit::Fill).height(kit::Fill);
}

// Chooses what fills the pane, and the order of the tests is the rule. A special view comes before
// anything else, then the empty pane of a split, then a pane without a note, which shows the
// chooser or its map. What remains has a note, on a card over the map or filling the pane.
kit::Element pane_content(App const& app, Pane const& pane, PaneAddress address)
{
    auto const& settings = app.settings;
    // A special view hides the pane's document without dropping it: map and note stay in the pane
    // and are simply not reached here.
    if (pane.view) {
        switch (pane.view->kind) {
        case PaneView::Kind::KeyboardShortcuts:
            return keys::shortcuts_view(app.keys.shortcuts, *keymap::current());
        case PaneView::Kind::Settings:
            // The date is read at each call, so the settings page works with the current day even
            // when it stays open past midnight.
            return settings_view::view(settings, app.journal_editor, dates::local_now().date);
        case PaneView::Kind::Todos:
        case PaneView::Kind::Tag:
            // Both kinds share one view, which is given the whole pane and can tell them apart by
            // its kind.
            return tags::pane_view(app, pane, address);
        case PaneView::Kind::Graph:
            return graph::graph_pane_view(*pane.view, address);
        }
    }
    if (pane.new_pane)
        return space(kit::Fill, kit::Fill);
    // Past this line the note is set, which note_card and note_view rely on. The chooser has to be
    // tested before the map, as a start pane holds a map too.
    if (!pane.note)
        return pane.chooser ? start_page(*pane.chooser, address, !settings.grid_hidden, app.saving.unsaved_documents()) : map_view(app, pane, address);
    if (pane.note_panel)
        return note_card(app, pane, address);
    return note_view(app, pane, address, NoteShown::InPane);
}

// The pane's status message floats at its top centre until it is pressed away; its
// close button says that it can be.
kit::Element with_status(kit::Element content, Pane const& pane, PaneAddress address)
{
    // The content keeps its place in the tree while a message comes and goes.
    auto layers = stack(std::move(content)).width(kit::Fill).height(kit::Fill);
    auto const notice = pane.shown_notice();
    if (!notice)
        return layers;
    // One dismiss message serves the close button and the box around it. The button takes a copy
    // of the pointer and the box, built later, takes the pointer itself; moved the other way
    // round, the button would be left with an empty one.
    auto dismiss = std::make_shared<mindmap::editor::MapMessage>(mindmap::editor::MapMessage { mindmap::editor::MapMessage::DismissNotice {} });
    kit::Padding inner;
    inner.top = inner.bottom = 10;
    inner.left = 14;
    inner.right = 8;
    auto close = button(icon_text(Icon::Close, 12)).padding(2).style(ui::style::ghost_button).on_press(message(msg::Pane { address, dismiss }));
    auto line = row(kit::widget::text(std::string(*notice)).size(13).line_height(text::LineHeight::relative(1.3f)), std::move(close))
                    .spacing(10)
                    .align_y(kit::Alignment::Center);
    auto box = container(std::move(line))
                   .padding(inner)
                   .style([](kit::Theme const& t) {
                       // Starts from the popup style and changes just the text and border colours,
                       // so the box follows other changes to that style.
                       auto s = ui::style::popup(t);
                       s.text_color = role(ColorRole::Text);
                       s.border.color = role(ColorRole::Error);
                       return s;
                   });
    // The mouse area wraps the box, not the container that places it, so a press elsewhere in the
    // pane does not dismiss the message.
    auto pressable = mouse_area(std::move(box)).on_press(message(msg::Pane { address, std::move(dismiss) }));
    auto placed = container(std::move(pressable)).width(kit::Fill).height(kit::Fill).align_x(kit::Alignment::Center).align_y(kit::Alignment::Start).padding(kit::Padding(16));
    layers.push_back(std::move(placed));
    return layers;
}

// The hovered pane's Switch button at its top-right corner, lower while its find bar
// is open.
kit::Element switch_button(Pane const& pane, PaneAddress address)
{
    auto press = msg::Pane::of(address, { PaneEvent::SwitchDocument {} });
    auto icon = button(ui::icons::view(Icon::Reverse, 14)).padding(kit::Padding(4)).style(ui::style::ghost_button).on_press(message(std::move(press)));
    kit::Padding tip_padding;
    tip_padding.top = tip_padding.bottom = 4;
    tip_padding.left = tip_padding.right = 8;
    auto tip = container(kit::widget::text("Switch").size(12).line_height(text::LineHeight::relative(1.3f))).padding(tip_padding).style(ui::style::popup);
    // The tip opens to the left because the button sits at the pane's right edge.
    auto framed = container(tooltip(std::move(icon), std::move(tip), Tooltip::Position::Left).gap(6).padding(5)).padding(kit::Padding(3)).style(ui::style::popup);
    // Which find bar counts depends on what fills the pane: the note's when the note does, the
    // map's when there is no note or the note is on a card. An open find bar of a note on a card
    // therefore does not move the button.
    bool const find_open = pane.note && !pane.note_panel ? pane.note.view().find.text.open : pane.map.find_bar.open;
    kit::Padding place(8);
    // The other sides keep the 8 set above; only the top moves, from 8 to 64, to clear the find
    // bar.
    place.top = find_open ? 64 : 8;
    return container(std::move(framed)).width(kit::Fill).height(kit::Fill).align_x(kit::Alignment::End).align_y(kit::Alignment::Start).padding(place);
}

// Builds the panes of the active tab and lays them out by the tab's split tree. Each pane is a
// stack of its content and, when needed, a dimming layer and the Switch button, wrapped in an area
// that reports hovering. Clicks and dragged dividers are reported by the grid itself.
kit::Element pane_grid(App const& app, Window const& w, WindowId id)
{
    auto const& tab = w.active_tab();
    // A lone pane is neither dimmed nor given a Switch button, as there is no other pane to tell
    // it from or switch with.
    bool const several = tab.grid.size() >= 2;
    std::vector<PaneGrid::Pane> panes;
    for (auto const& [pane_id, pane] : tab.grid.panes()) {
        PaneAddress const address { id, tab.id, pane_id };
        auto content = container(with_status(pane_content(app, pane, address), pane, address)).width(kit::Fill).height(kit::Fill).clip().style(fill(ColorRole::Bg));
        // The dimming and the Switch button come and go above the content, which keeps
        // its place in the tree (and so its scroll and focus) meanwhile.
        auto layered = stack(std::move(content)).width(kit::Fill).height(kit::Fill);
        // The dimming is the dark background colour at 0.35 of its alpha, so the content stays
        // readable beneath it.
        if (several && pane_id != tab.focused)
            layered.push_back(container(space(kit::Fill, kit::Fill)).style(fill(ColorRole::BgDark, 0.35f)));
        // Hover and focus are independent: the focused pane gets the button too while the pointer
        // is on it.
        if (several && w.hovered_pane == pane_id)
            layered.push_back(switch_button(pane, address));
        // The hover area lies outside the Switch button. Were it around the content alone, the
        // button that hovering brings up would not belong to the area that keeps it there.
        auto hover = mouse_area(std::move(layered))
                         .on_enter(message(msg::PaneHovered { .window = id, .tab = tab.id, .pane = pane_id, .entered = true }))
                         .on_exit(message(msg::PaneHovered { .window = id, .tab = tab.id, .pane = pane_id, .entered = false }));
        panes.push_back({ pane_id, std::move(hover) });
    }
    // The id is copied for the click handler, which runs after this function has returned and so
    // must not hold a reference to the tab.
    auto const tab_id = tab.id;
    auto grid = PaneGrid(tab.grid.tree(), std::move(panes))
                    .spacing(PANE_SPACING)
                    .min_size(PANE_MIN_SIZE)
                    .on_click([id, tab_id](PaneId pane) { return message(msg::PaneClicked { { id, tab_id, pane } }); })
                    .on_resize(4, [id](kit::core::SplitId split, float ratio) { return message(msg::PaneResized { id, split.value, ratio }); });
    // Panes paint their own background, so this colour shows only in the spacing between them and
    // forms the dividing lines.
    return container(std::move(grid)).width(kit::Fill).height(kit::Fill).style(fill(ColorRole::SurfaceHi));
}


}
// Puts the window together from the inside out: title row, optional tab bar and pane grid in a
// column, the sidebar to its left, then the layers that float above. It only reads the state; what
// the user does comes back as messages addressed by the window's id.
kit::Element window_view(App const& app, Window const& w, WindowId id)
{
    // The fraction is worked out once and given to the title row as well as the sidebar, so the
    // title's padding and the sliding edge move together.
    float const reveal = sidebar::reveal(app.shared_sidebar, app.settings.sidebar_hidden);
    auto content = column(title_row(w, id, app.settings, reveal), divider_line()).width(kit::Fill).height(kit::Fill);
    // A single tab needs no bar, and its divider goes with it.
    if (w.tabs.size() >= 2) {
        content.push_back(tab_bar(w, id, app.settings));
        content.push_back(divider_line());
    }
    content.push_back(pane_grid(app, w, id));
    // While it slides, the sidebar comes in from the window's left edge. The panes stay
    // where they are in the tree whether it shows or not, and so do they when menus and
    // the palette open above them: their lists keep their scroll, their fields the focus.
    kit::Element side = reveal >= 1 ? sidebar::panel(app, id)
        : reveal > 0                ? kit::Element(ui::Unfold::sideways(sidebar::panel(app, id), reveal))
                                    : kit::Element(space(kit::Length(0), kit::Length(0)));
    // The sidebar's place in the row is always taken, by an empty element of no width when hidden,
    // so the content stays the second child.
    auto layers = stack(row(std::move(side), std::move(content)).width(kit::Fill).height(kit::Fill)).width(kit::Fill).height(kit::Fill);
    // The edge can be dragged only once the sidebar is fully out; during the slide its width is
    // still changing.
    if (reveal >= 1)
        layers.push_back(sidebar::resize_layer(app, id));
    // A context menu opens where the right press that opened it was.
    if (auto menu = sidebar::new_menu_layer(w, { id, w.active_tab().id, w.active_tab().focused }))
        layers.push_back(std::move(*menu));
    if (auto notice = todos::reminder_notice_layer(app, id))
        layers.push_back(std::move(*notice));
    // Pushed last of these layers, the palette lies above the new menu and the reminder notice
    // when they are open together.
    if (w.palette)
        layers.push_back(command_palette::palette_layer(*w.palette, { id, w.active_tab().id, w.active_tab().focused }, app.saving.unsaved_documents()));
    // Right presses are caught around everything built so far, and the point goes out with the
    // window's id, which gives a context menu its place.
    kit::Element pressed = ui::RightPress(std::move(layers), [id](kit::Point at) { return message(msg::PointerMoved { id, at.x, at.y }); });
    auto top = stack(std::move(pressed)).width(kit::Fill).height(kit::Fill);
    // The context menu goes into the outer stack, above the palette and outside the element that
    // reports right presses.
    if (auto menu = context_menu::context_menu_layer(w, id))
        top.push_back(std::move(*menu));
    return top;
}

}
