/*
 * Lays out the sidebar of one window, with the layer that drags its width, and starts and reports
 * the sidebar's animations. `panel` gathers what the list needs from the app into a
 * `SidebarContext`, hands it to `view`, and wraps the messages that come back for the window's
 * focused pane. Changes go out as messages; `toggle` alone writes to the app here. `panel` and
 * `resize_layer` need the id of an existing window that has a focused pane.
 */
#include "app/sidebar/panel.hpp"

#include "app/state/app.hpp"
#include "app/base/msg/drag_window.hpp"
#include "app/base/msg/pane.hpp"
#include "app/base/msg/toggle_maximize.hpp"
#include "app/sidebar/view.hpp"
#include "app/base/view_parts.hpp"
#include "app/base/view_text.hpp"
#include "app/sidebar/model/shared.hpp"
#include "ui/icons.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/mouse_area.hpp"
#include "kit/widget/scrollable.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/stack.hpp"
#include "kit/widget/text_input.hpp"
#include "mindmap/editor/message.hpp"
#include "ui/style.hpp"

#include <algorithm>

namespace app::sidebar {

using namespace view_parts;

namespace {

using namespace kit::widget;

// As high as the title row beside it.
constexpr float TOP_STRIP_HEIGHT = 52;

Message pane_message(PaneAddress address, mindmap::editor::MapMessage message)
{
    return msg::Pane { address, std::make_shared<mindmap::editor::MapMessage>(std::move(message)) };
}

// The result already holds a complete `Message`, so widgets outside the mapped list, such as the
// search field and the bottom bar, can use it as it is.
kit::AnyMessage sidebar_message(PaneAddress address, SidebarMessage message)
{
    return kit::AnyMessage(Message(msg::Pane::of(address, { PaneEvent::Sidebar { std::make_shared<SidebarMessage const>(std::move(message)) } })));
}

// The handle is this wide, centred on the line right of the sidebar.
constexpr float HANDLE_WIDTH = 8;

Container::Style fill(ColorRole background)
{
    Container::Style s;
    s.background = role(background);
    s.text_color = role(ColorRole::Text);
    return s;
}

kit::Element glyph(Icon icon)
{
    return kit::widget::text(std::string(ui::icons::glyph(icon))).size(14).line_height(text::LineHeight::relative(1.0f)).font(ui::icons::FONT);
}

// The New button that opens the New menu, and the button that hides the sidebar.
kit::Element bottom_bar(PaneAddress address)
{
    auto new_face = row(glyph(Icon::Plus), kit::widget::text("New").size(12)).spacing(5).align_y(kit::Alignment::Center);
    auto new_button = button(std::move(new_face))
                          .height(kit::Length(24))
                          .style(ui::style::ghost_button)
                          .on_press(sidebar_message(address, { SidebarMessage::ToggleNewMenu {} }));
    auto hide = button(glyph(Icon::Sidebar))
                    .style(ui::style::ghost_button)
                    .on_press(kit::AnyMessage(pane_message(address, { mindmap::editor::MapMessage::Command { ::command::Command::of(::command::Kind::ToggleSidebar) } })));
    // The space between the buttons takes all the width left over, which pushes the hide button to
    // the right edge.
    return container(row(std::move(new_button), space(kit::Fill, kit::Length(0)), std::move(hide)).align_y(kit::Alignment::Center).width(kit::Fill))
        .width(kit::Fill)
        .padding(6);
}

kit::Element line()
{
    return container(space(kit::Fill, kit::Length(1))).width(kit::Fill).height(kit::Length(1)).style([](kit::Theme const&) { return fill(ColorRole::SurfaceHi); });
}

// Two absent rows are the same and an absent one differs from any present one. The section counts
// too: one path listed in two sections makes two different rows.
bool same_row(std::optional<HoveredRow> const& a, std::optional<HoveredRow> const& b)
{
    if (!a || !b)
        return !a && !b;
    return a->section == b->section && base::paths::same(a->path, b->path);
}

}

// The row to draw as hovered. While a context menu is open on a row, that row stays lit even if
// the pointer has moved on: with the menu on `a.md` and the pointer over `b.md`, the result is
// `a.md`. Otherwise it is the hovered row, which may be none.
std::optional<HoveredRow> lit_row(App const& app, WindowId id)
{
    auto const& window = app.windows.at(id);
    auto const& state = window.sidebar;
    using Kind = context_menu::ContextMenuTarget::Kind;
    // The context menu is kept once for the whole app, so its window id must match too, or a menu
    // in one window would light a row in another.
    if (window.context_menu && app.context_menu && app.context_menu->first.window == id && state.menu_row) {
        auto const& target = app.context_menu->second;
        bool const entry = target.kind == Kind::File || target.kind == Kind::Folder || target.kind == Kind::Notebook;
        // The remembered row counts only while the menu's target is the same path. It is returned
        // itself because it also holds the section.
        if (entry && base::paths::same(target.path, state.menu_row->path))
            return state.menu_row;
    }
    return state.hovered;
}

kit::Element panel(App const& app, WindowId id)
{
    auto const& window = app.windows.at(id);
    auto address = *app.focused_pane(id);
    auto const& pane = window.active_tab().focused_pane();
    static std::vector<TodoGroup> const no_groups;
    // A copy only while a menu holds the light on its row.
    std::shared_ptr<SidebarState> lit;
    // `lit` stays null when the lit row is the hovered one, and the context then reads the
    // window's own state without copying it.
    if (auto row = lit_row(app, id); !same_row(row, window.sidebar.hovered)) {
        lit = std::make_shared<SidebarState>(window.sidebar);
        lit->hovered = std::move(row);
    }
    SidebarContext ctx { lit ? *lit : window.sidebar, app.settings, app.shared_sidebar.recent, app.shared_sidebar.todo_groups ? *app.shared_sidebar.todo_groups : no_groups, app.todo_index };
    // Has to follow the construction above, which still reads `*lit`. The move empties the pointer
    // but leaves the state where it is, and the context now shares its ownership.
    ctx.state_copy = std::move(lit);
    ctx.unsaved = app.saving.unsaved_documents();
    ctx.library = app.library ? &*app.library : nullptr;
    ctx.unreadable = &app.reads.unreadable_maps;
    ctx.rows = window.sidebar_rows;
    if (pane.view) {
        ctx.shows_todos = pane.view->kind == PaneView::Kind::Todos;
        if (pane.view->kind == PaneView::Kind::Tag)
            ctx.shown_tag = pane.view->tag;
    } else {
        ctx.set_active(pane.note ? std::optional<Path>(pane.note->path) : pane.map.path);
    }

    auto content = view(ctx)
                       .map<SidebarMessage>([address](SidebarMessage m) {
                           return Message(msg::Pane::of(address, { PaneEvent::Sidebar { std::make_shared<SidebarMessage const>(std::move(m)) } }));
                       })
                       .map<todos::TodosMessage>([address](todos::TodosMessage m) {
                           return Message(msg::Pane::of(address, { PaneEvent::Todos { std::make_shared<todos::TodosMessage const>(std::move(m)) } }));
                       })
                       .map<::command::Command>([address](::command::Command c) { return pane_message(address, { mindmap::editor::MapMessage::Command { c } }); });
    // The field shows the query kept in the window, so typed text goes out as `Query` and shows
    // once the state has taken it.
    auto search = text_input("Find…", window.sidebar.query)
                      .id(window.sidebar.search_field)
                      .size(13)
                      .padding({ 6, 10, 6, 10 })
                      .width(kit::Fill)
                      .style(ui::style::text_input)
                      .on_input([address](std::string text) {
                          return sidebar_message(address, { SidebarMessage::Query { std::move(text) } });
                      })
                      .on_submit(sidebar_message(address, { SidebarMessage::OpenFirstMatch {} }))
                      .on_escape(sidebar_message(address, { SidebarMessage::ClearQuery {} }));
    auto drag_ended = sidebar_message(address, { SidebarMessage::DragEnded {} });
    // The strip at the top moves the window as the title row beside it does.
    auto strip = mouse_area(space(kit::Fill, kit::Length(TOP_STRIP_HEIGHT)))
                     .on_drag(kit::AnyMessage(Message(msg::DragWindow { id })))
                     .on_double_click(kit::AnyMessage(Message(msg::ToggleMaximize { id })));
    auto body = column(std::move(strip), container(std::move(search)).width(kit::Fill).padding({ 0, 12, 10, 12 }),
        // A thin rail, as the other lists have, so it stays clear of the counts at the rows' right.
        scrollable(std::move(content)).id(window.sidebar.list).width(kit::Fill).height(kit::Fill).scrollbar({ 4, 4, 0 }), line(), bottom_bar(address))
                    .width(kit::Length(app.settings.shown_sidebar_width()))
                    .height(kit::Fill);
    // Leaving the column ends a drag just as a release does. The message goes out on every release
    // and exit, so it also arrives when nothing was being dragged.
    auto dragging = mouse_area(std::move(body)).on_release(drag_ended).on_exit(drag_ended);
    // A press alone keeps the usual pointer; the grabbing one appears once the press has become a
    // drag.
    if (window.sidebar.pressed && window.sidebar.pressed->dragging)
        dragging = std::move(dragging).interaction(kit::Interaction::Grabbing);
    // A move says the same as entering, so the pointer counts as inside even where no enter was
    // reported. The message therefore arrives repeatedly with the same value.
    auto area = mouse_area(std::move(dragging))
                    .on_enter(sidebar_message(address, { SidebarMessage::PointerInside { true } }))
                    .on_move([address](kit::Point) { return sidebar_message(address, { SidebarMessage::PointerInside { true } }); })
                    .on_exit(sidebar_message(address, { SidebarMessage::PointerInside { false } }));
    // No line crosses the title bar: the divider's top is the bar's colour.
    auto divider = column(container(space(kit::Length(1), kit::Length(TOP_STRIP_HEIGHT))).style([](kit::Theme const&) { return fill(ColorRole::BgDark); }),
        container(space(kit::Length(1), kit::Fill)).height(kit::Fill).style([](kit::Theme const&) { return fill(ColorRole::SurfaceHi); }))
                       .height(kit::Fill);
    // Takes the fill's background but mutes its text colour, which is the default for what the
    // column holds.
    auto column_box = container(std::move(area)).height(kit::Fill).style([](kit::Theme const&) {
        auto s = fill(ColorRole::BgDark);
        s.text_color = role(ColorRole::Muted);
        return s;
    });
    return row(std::move(column_box), std::move(divider))
        .height(kit::Fill);
}

kit::Element resize_layer(App const& app, WindowId id)
{
    auto address = *app.focused_pane(id);
    auto handle = mouse_area(space(kit::Length(HANDLE_WIDTH), kit::Fill))
                      .interaction(kit::Interaction::ResizeHorizontal)
                      .on_press(sidebar_message(address, { SidebarMessage::ResizeStarted {} }))
                      .on_double_click(sidebar_message(address, { SidebarMessage::ResetWidth {} }));
    // The divider is 1 px wide and starts where the column ends, so its centre lies half a pixel
    // further. At a width of 240 the centre is 240.5 and the handle runs from 236.5 to 244.5.
    auto left = app.settings.shown_sidebar_width() + 0.5f - HANDLE_WIDTH / 2;
    // The space on top keeps the handle below the title strip, where a drag moves the window
    // instead.
    auto edge = column(space(kit::Fill, kit::Length(TOP_STRIP_HEIGHT)), row(space(kit::Length(left), kit::Fill), std::move(handle)).height(kit::Fill))
                    .width(kit::Fill)
                    .height(kit::Fill);
    // The edge stays first in the stack while a drag's layer covers the window, so that
    // it keeps its last click and the second click of a double click is known as one.
    auto layer = stack(std::move(edge)).width(kit::Fill).height(kit::Fill);
    // During a resize an area over the whole layer takes the moves, since the pointer soon leaves
    // the 8 px handle. Release and exit both end the resize, so it can't go on after the pointer
    // has left.
    if (app.windows.at(id).sidebar.resizing) {
        auto ended = sidebar_message(address, { SidebarMessage::ResizeEnded {} });
        layer.push_back(mouse_area(space(kit::Fill, kit::Fill))
                .interaction(kit::Interaction::ResizeHorizontal)
                .on_move([address](kit::Point at) { return sidebar_message(address, { SidebarMessage::Resized { at.x } }); })
                .on_release(ended)
                .on_exit(ended));
    }
    return layer;
}

// Flips the hidden setting, which all windows share, and starts the slide towards it. The setting
// is saved at once, without waiting for the slide to end.
Task toggle(App& app, std::chrono::steady_clock::time_point now)
{
    // Read before the setting flips and the slide is replaced, as it depends on both. A toggle in
    // mid-slide then goes on from where the sidebar is: reversed at 0.4 while hiding, it runs from
    // 0.4 to 1 without a jump.
    float const from = reveal(app.shared_sidebar, app.settings.sidebar_hidden);
    app.settings.sidebar_hidden = !app.settings.sidebar_hidden;
    app.shared_sidebar.slide = FoldAnimation { now, from, app.settings.sidebar_hidden ? 0.0f : 1.0f, from };
    return app.save_settings();
}

// True while the shared slide runs or some window still has an entry in `folds`. Finished folds
// must be taken out of there, or this stays true.
bool animates_anywhere(App const& app)
{
    if (animates(app.shared_sidebar))
        return true;
    return std::any_of(app.windows.begin(), app.windows.end(), [](auto const& w) { return !w.second.sidebar.folds.empty(); });
}

}
