/*
 * Builds the element tree of a note pane as a stack of layers, where a later layer lies over an
 * earlier one. `view_note` picks the bottom layer from the document: the board, the Markdown
 * source or the page. The view switch goes over it, and outside the board so do the backdrop of an
 * open menu, the find bar and the column of popups with the toolbar. The note and its view are
 * passed down by const reference. What the user does comes back as a `NoteMessage`, and the page's
 * own messages are translated by `from_page` on the way out.
 */
#include "note/view/note_view.hpp"
#include "note/page/caret_popup.hpp"

#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/mouse_area.hpp"
#include "kit/widget/scrollable.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/stack.hpp"
#include "kit/widget/text.hpp"
#include "kit/widget/text_editor.hpp"
#include "kit/widget/tooltip.hpp"
#include "note/doc/editable.hpp"
#include "note/highlight/source.hpp"
#include "note/message.hpp"
#include "note/page/block_text.hpp"
#include "note/page/draw.hpp"
#include "note/view/board/board_view.hpp"
#include "note/view/board/editor_keys.hpp"
#include "note/view/board/editor_styles.hpp"
#include "note/view/page_message.hpp"
#include "note/view/page_record.hpp"
#include "note/view/parts.hpp"
#include "note/view/text_style.hpp"
#include "theme/theme.hpp"
#include "ui/autohide.hpp"
#include "ui/icons.hpp"
#include "ui/icons/drawn.hpp"
#include "ui/style.hpp"

#include <fmt/format.h>

#include <array>

namespace note::view {

namespace {

using namespace kit::widget;
using theme::ColorRole;
using Tag = NoteMessage::Tag;

// The distance of the view switch, the find bar and the popup column from the pane's edges.
// `view_switch` also hands it to `Autohide`, so the two change together.
constexpr float PANE_PADDING = 16;
constexpr float COLUMN_WIDTH = 720;
// Indexed by the value of a `NoteView` in `mode_button`, so the order here has to follow that
// enum. A new view needs its tip here too, or the lookup reads past the end of the array.
constexpr std::array<char const*, 3> MODE_TIPS { "Show as Note", "Show as Board", "Markdown Source" };

using doc::NoteView;

// The board is tested first, so a document that has one counts as Board whatever its mode says.
// `view_note` tests in the same order, which keeps the lit button of the switch in step with the
// content shown.
NoteView current_view(doc::Doc const& doc)
{
    if (doc.board)
        return NoteView::Board;
    return doc.mode.is_source() ? NoteView::Source : NoteView::Page;
}

// The switch has no default, so a compiler can warn when a new view has no icon. The return after
// it serves a value that matches no case.
ui::icons::NoteModeIcon icon_of(NoteView view)
{
    switch (view) {
    case NoteView::Page:
        return ui::icons::NoteModeIcon::Rendered;
    case NoteView::Board:
        return ui::icons::NoteModeIcon::Board;
    case NoteView::Source:
        return ui::icons::NoteModeIcon::Source;
    }
    return ui::icons::NoteModeIcon::Rendered;
}

kit::Element mode_button(NoteView view, bool selected)
{
    // `selected` is captured by value because the style function outlives this call. The selected
    // colours are laid over the ghost look last, so they hold in each button status, hovered or
    // pressed included.
    auto look = [selected](kit::Theme const& t, ui::style::ButtonStatus status) {
        auto s = ui::style::ghost_button(t, status);
        if (selected) {
            s.background = role(ColorRole::Selection);
            s.text_color = role(ColorRole::Text);
        }
        return s;
    };
    // The view shown already is asked for too: the press took the keys from it.
    auto control = button(ui::icons::note_mode_icon(icon_of(view), selected)).padding({ 5, 10 }).style(look).on_press(message(NoteMessage::show_as(view)));
    return with_tip(std::move(control), MODE_TIPS[static_cast<std::size_t>(view)], Tooltip::Position::Right, 8);
}

// Hidden until the pointer comes near it or the pane's left edge.
kit::Element view_switch(doc::Doc const& doc)
{
    // Read once and compared with the three views, so exactly one button is lit.
    NoteView const current = current_view(doc);
    auto buttons = column(mode_button(NoteView::Page, current == NoteView::Page), mode_button(NoteView::Board, current == NoteView::Board),
        mode_button(NoteView::Source, current == NoteView::Source))
                       .spacing(2);
    auto box = container(std::move(buttons)).padding(4).style(ui::style::popup);
    // The outer container fills the pane so that it can place the small box at the left edge,
    // halfway down.
    return container(kit::Element(ui::Autohide(std::move(box), PANE_PADDING, ui::Autohide::Anchor::Left)))
        .width(kit::Fill)
        .height(kit::Fill)
        .padding(PANE_PADDING)
        .align_x(kit::Alignment::Start)
        .align_y(kit::Alignment::Center);
}

// Pressed counts as hovered, so the row keeps its highlight while the button is held down.
kit::widget::Button::Style backlink_row_look(kit::Theme const&, ui::style::ButtonStatus status)
{
    return ui::style::list_row_button({ .hovered = status == ui::style::ButtonStatus::Hovered || status == ui::style::ButtonStatus::Pressed });
}

// The kind of link decides the icon, the message tag and whether a node id travels along. The
// whole row is one button, so the folder text can be pressed as well as the name.
kit::Element backlink_row(Backlink const& link)
{
    Icon const icon = link.kind == Backlink::Kind::Note ? Icon::Note : Icon::MindMap;
    // An icon without a tint of its own is drawn in the muted colour.
    kit::Color const tint = ui::icons::tint(icon).value_or(role(ColorRole::Muted));
    auto glyph = kit::widget::text(std::string(ui::icons::glyph(icon))).font(ui::icons::FONT).size(15).line_height(relative(1.0f)).color(tint);
    auto name = kit::widget::text(backlink_name(link.path)).size(14).line_height(relative(1.3f));
    // Both kinds send the path of the linking document. A map node also sends its id in `index`,
    // since the path alone names the map and not the node within it.
    NoteMessage m { link.kind == Backlink::Kind::Note ? Tag::BacklinkPressed : Tag::BacklinkNodePressed };
    m.text = link.path;
    if (link.kind == Backlink::Kind::MapNode)
        m.index = link.node;
    auto content = row(std::move(glyph), std::move(name)).spacing(8).align_y(kit::Alignment::Center).width(kit::Fill);
    if (!link.folder.empty()) {
        // Cut from its end when too long, so its first folders stay in view.
        content = std::move(content).push(kit::widget::text(link.folder)
                                              .size(12)
                                              .line_height(relative(1.3f))
                                              .color(role(ColorRole::Comment))
                                              .wrapping(text::Wrap::None)
                                              .align_x(text::Align::Right)
                                              .elide()
                                              .width(kit::Fill));
    }
    return button(std::move(content))
        .width(kit::Fill)
        .padding({ 5, 8 })
        .style(backlink_row_look)
        .on_press(message(std::move(m)));
}

// The title counts the rows below it: three backlinks read "Linked from 3". `page_view` skips the
// section when the span is empty, so a count of 0 is not shown.
kit::Element backlinks_section(std::span<Backlink const> backlinks)
{
    auto title = kit::widget::text(fmt::format("Linked from {}", backlinks.size()))
                     .size(12)
                     .line_height(relative(1.3f))
                     .font(inter(text::WEIGHT_SEMIBOLD))
                     .color(role(ColorRole::Comment));
    Column rows;
    for (Backlink const& link : backlinks)
        rows.push_back(backlink_row(link));
    auto section = column(container(std::move(title)).padding({ 0, 8 }), line(kit::Fill, kit::Length(1)), std::move(rows).spacing(2).width(kit::Fill)).spacing(10).width(kit::Fill);
    return container(container(std::move(section)).max_width(COLUMN_WIDTH).padding({ 0, 32, 64, 32 })).center_x();
}

// The id comes from the view, and the page and the source share it. Content of either kind
// therefore scrolls under the same id within a pane.
kit::Element scroller(doc::DocView const& view, kit::Element content)
{
    return scrollable(std::move(content))
        .id(view.scroller_id)
        .scrollbar({ 10, 10, 0 })
        .width(kit::Fill)
        .height(kit::Fill);
}

// The menu opened from the caret, when one is: at most one is open.
std::optional<kit::Element> caret_menu(doc::DocView const& view)
{
    // The first function that returns an element wins, so this order is the precedence: slash
    // menu, link picker, due picker, tag menu.
    for (auto* menu_view : { slash_menu_view, link_picker_view, due_picker_view, tag_menu_view })
        if (auto menu = menu_view(view))
            return menu;
    return std::nullopt;
}

// What no widget of the page or the source took is a press on the space below its text.
kit::Element below(kit::Element content)
{
    // The mouse area wraps the whole scroller, so the empty space under a short note takes presses
    // too.
    return mouse_area(std::move(content)).on_press(message(NoteMessage::of(Tag::PressedBelowPage)));
}

kit::Element page_view(doc::Doc const& doc, doc::DocView const& view, NoteViewArgs const& args)
{
    // The caret's menu is handed to `CaretPopup` together with the page. The map turns page
    // messages into note messages, and the backlinks stay outside it because their rows publish
    // note messages already.
    kit::Element page = kit::Element(page::CaretPopup(page_for(doc, view, args.font, args.show_minimap), caret_menu(view))).map<page::PageMessage>(from_page);
    if (args.backlinks.empty())
        return below(scroller(view, std::move(page)));
    // Page and backlinks share one scroller, so the links come into view after the end of the
    // text.
    return below(scroller(view, column(std::move(page), backlinks_section(args.backlinks)).width(kit::Fill)));
}

// The matches of an open find over the source, marked as the page marks them.
std::vector<TextEditor::Mark> find_marks(doc::DocView const& view)
{
    // Stays empty while the find is closed or searches in another mode, whose matches would not be
    // positions in the source text.
    std::vector<TextEditor::Mark> marks;
    auto const& t = view.find.text;
    if (!t.open || t.mode != ::find::FindMode::Source)
        return marks;
    for (std::size_t i = 0; i < t.matches.size(); ++i) {
        auto const& m = t.matches[i];
        // `current` counts only together with `has_current`. With three matches and `current` 1,
        // the match at index 1 gets the current colour; without `has_current` none does, even if
        // `current` is 0.
        marks.push_back({ m.index, m.start, m.end, page::find_match_color(t.has_current && t.current == i) });
    }
    return marks;
}

// Escape leaves the source the keys, as it does the page: it goes on to the pane, which
// closes what lies around the note. So does a cut, copy, paste or select all that the
// keymap runs another command with in the source.
kit::widget::text_editor::KeyBindingFn source_key_binding()
{
    // The editor's key binding is built once and kept in the capture, for the contexts of a pane
    // that has a note and shows its source. Escape is tested before it, so no binding for that key
    // inside `own` can run here.
    return [own = board::editor_key_binding(keymap::pane_contexts({ .has_note = true, .shows_source = true }))](
               kit::widget::text_editor::KeyPress const& press) -> std::optional<kit::widget::text_editor::Binding> {
        if (press.key.is(kit::core::keyboard::Named::Escape))
            return std::nullopt;
        return own(press);
    };
}

// Dereferences `doc.mode.source`, so it may be called only for a note in source mode; `view_note`
// checks that first. The large bottom padding of the column lets the last lines scroll up clear of
// the toolbar, which lies over the bottom of the pane.
kit::Element source_view(doc::Doc const& doc, doc::DocView const& view, NoteViewArgs const& args)
{
    // Colours reach the text in two steps: the `MarkdownHighlighter` gives ranges a style byte,
    // and `text_style` turns that byte into a format. The font is captured by value, as `args`
    // need not live as long as the editor.
    auto editor = TextEditor(*doc.mode.source)
                      .marks(find_marks(view))
                      .id(view.source_id)
                      .padding(5)
                      .size(15)
                      .line_height(relative(1.6f))
                      .font({ page::body_family(args.font) })
                      .controls(text::Controls::Marked)
                      .style(board::plain_editor_style)
                      .key_binding(source_key_binding())
                      .highlight([] { return std::make_unique<highlight::MarkdownHighlighter>(); }, 0,
                          [font = args.font](std::uint8_t style, kit::Theme const&) { return text_style(style, font); })
                      .on_action([](kit::core::editor::Action action) {
                          // The editor's action is passed on whole inside the message; nothing is
                          // applied to the text here.
                          NoteMessage m { Tag::SourceAction };
                          m.action = std::move(action);
                          return message(std::move(m));
                      });
    // The column's width is fixed by the pane, never by lines not yet shaped.
    auto column_box = container(std::move(editor)).width(kit::Fill).max_width(COLUMN_WIDTH).padding({ 32, 40, 240, 40 });
    return below(scroller(view, container(std::move(column_box)).center_x()));
}

// Takes a press outside the popups, so it closes them rather than reaching the page.
kit::Element backdrop(doc::DocView const& view)
{
    // The style menu has its own flag, so it is closed by a message that carries the wanted state,
    // false. Other menus are closed by `Dismiss`. When both kinds are open, the style menu's
    // message is the one sent.
    NoteMessage close = view.style_menu_open ? NoteMessage { .tag = Tag::StyleMenuToggled, .style_menu_open = false } : NoteMessage::run(MenuCode::Dismiss);
    return mouse_area(space(kit::Fill, kit::Fill)).on_press(message(std::move(close)));
}

kit::Element popup_column(doc::Doc const& doc, doc::DocView const& view, NoteViewArgs const& args)
{
    Column popups;
    // A closed popup yields no element and is skipped, so it leaves no gap in the column.
    auto add = [&](std::optional<kit::Element> popup) {
        if (popup)
            popups.push_back(std::move(*popup));
    };
    add(style_menu_view(doc, view));
    add(link_prompt_view(view));
    // Over the page the caret's menus stand beside its line (`page_view`).
    if (doc.mode.is_source())
        add(caret_menu(view));
    // Pushed last, so the toolbar is the lowest item and the menus stand above it.
    if (args.show_toolbar)
        popups.push_back(toolbar_view(doc, view, args.focused));
    // Fills the pane and aligns the column to the bottom centre, so an opening popup grows upwards
    // from the toolbar.
    return container(std::move(popups).spacing(6).align_x(kit::Alignment::Start))
        .width(kit::Fill)
        .height(kit::Fill)
        .padding(PANE_PADDING)
        .align_x(kit::Alignment::Center)
        .align_y(kit::Alignment::End);
}

}

// "plans/Trip.md" gives "Trip" and "a.b.md" gives "a.b", as only the last extension goes. "plans/"
// has no file name and gives "Untitled". A name such as ".md" is kept whole, because a leading dot
// does not start an extension.
std::string backlink_name(std::string const& path)
{
    std::filesystem::path const p(path);
    if (p.filename().empty())
        return "Untitled";
    return p.stem().string();
}

kit::Element view_note(doc::Doc const& doc, doc::DocView const& view, NoteViewArgs const& args)
{
    Stack layers;
    // The board returns early with two layers, so the backdrop, find bar and popup column below
    // are not added over it.
    if (doc.board) {
        layers.push_back(board::view_board(doc, view, *doc.board, args.board_param, args.font));
        layers.push_back(view_switch(doc));
        return std::move(layers).width(kit::Fill).height(kit::Fill);
    }
    layers.push_back(doc.mode.is_source() ? source_view(doc, view, args) : page_view(doc, view, args));
    layers.push_back(view_switch(doc));
    // The place in the stack matters. Over the content and the switch, the backdrop takes the
    // presses meant for them while a menu is open; under the find bar and the popups, it leaves
    // those usable.
    if (view.style_menu_open || doc.has_open_menu(view))
        layers.push_back(backdrop(view));
    // The container fills the pane to hold the bar in the top right corner.
    if (view.find.text.open)
        layers.push_back(container(find_bar(view)).width(kit::Fill).height(kit::Fill).padding(PANE_PADDING).align_x(kit::Alignment::End).align_y(kit::Alignment::Start));
    layers.push_back(popup_column(doc, view, args));
    return std::move(layers).width(kit::Fill).height(kit::Fill);
}

}
