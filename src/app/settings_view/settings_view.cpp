/*
 * Builds the Settings page as a tree of widgets from the current settings, the journal template's
 * editor content and today's date. It changes no setting itself: controls carry either a command
 * or a message of their own, and a new page is built from whatever settings result. Small helpers
 * for labels, rows, buttons and styles come first, then one function per section, and view stacks
 * the sections in a scrolling column. reset_template_editor stands apart, because the template's
 * text lives in an editor content that is separate from the settings record.
 */
#include "app/settings_view/settings_view.hpp"

#include "app/base/msg/command.hpp"
#include "app/base/msg/date_format_changed.hpp"
#include "app/base/msg/journal_template_edited.hpp"
#include "app/base/msg/remove_journal.hpp"
#include "app/base/msg/remove_notebook.hpp"
#include "app/base/msg/setting_flipped.hpp"
#include "app/base/msg/sort_changed.hpp"
#include "app/base/msg/week_start_changed.hpp"
#include "app/base/view_parts.hpp"
#include "base/product.hpp"
#include "command/command.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/scrollable.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/text.hpp"
#include "kit/widget/text_editor.hpp"
#include "kit/widget/toggler.hpp"
#include "note/page/block_text.hpp"
#include "note/view/board/editor_styles.hpp"
#include "text/font.hpp"
#include "ui/style.hpp"
#include "unicode/shown_name.hpp"

#include <array>

#include <fmt/format.h>

namespace app::settings_view {

namespace {

using namespace kit::widget;
using ::command::Command;
using ::command::Kind;
using theme::ColorRole;
using view_parts::inter;
using view_parts::role;
namespace settings = settings;

auto const LINE = text::LineHeight::relative(1.3f);
constexpr std::uint16_t MEDIUM = text::WEIGHT_MEDIUM;
constexpr std::uint16_t SEMIBOLD = text::WEIGHT_SEMIBOLD;
constexpr std::size_t THEMES_PER_ROW = 3;

// The widgets take the toolkit's type-erased message, so the application's own messages are
// wrapped here before they are attached.
kit::AnyMessage message(Message m)
{
    return kit::AnyMessage(std::move(m));
}

kit::AnyMessage command_message(Command c)
{
    return message(Message(msg::Command { c }));
}

// Passing std::nullopt sets no colour on the text. Labels inside buttons use that, because the
// button's style function supplies a text_color that changes with its state.
Text label(std::string content, float size, std::optional<ColorRole> colour = ColorRole::Text)
{
    auto t = kit::widget::text(std::move(content)).size(size).line_height(LINE);
    if (colour)
        return std::move(t).color(role(*colour));
    return t;
}

// Starts from a default descriptor and replaces family, weight and style, leaving its other fields
// as they are.
text::FontDescriptor family_font(std::string family, std::uint16_t weight = text::WEIGHT_NORMAL, text::Style style = text::Style::Normal)
{
    text::FontDescriptor font;
    font.family = std::move(family);
    font.weight = weight;
    font.style = style;
    return font;
}

// ---- Styles ----

Button::Style theme_button_style(theme::ThemeId id, bool current, Button::Status status)
{
    // Looks up the palette of the theme being offered, not the one in use, so each button is a
    // sample of its own theme.
    auto const& palette = theme::palette(id);
    bool const touched = status == Button::Status::Hovered || status == Button::Status::Pressed;
    Button::Style s;
    s.background = palette[ColorRole::Bg];
    s.text_color = palette[ColorRole::Text];
    // The current theme is marked by a thicker border in its own accent and does not react to the
    // pointer. The others take their border from role(), outside the sample palette, and change it
    // on hover or press.
    if (current)
        s.border = { .color = palette[ColorRole::Accent], .width = 2, .radius = kit::Radius(8) };
    else
        s.border = { .color = role(touched ? ColorRole::Muted : ColorRole::Border), .width = 1, .radius = kit::Radius(8) };
    s.snap = true;
    return s;
}

// The colour is captured by value because the returned function is called later, when the swatch
// is drawn.
Container::StyleFn swatch_style(kit::Color colour)
{
    return [colour](kit::Theme const&) {
        Container::Style s;
        s.background = colour;
        // Half the side of the 8 by 8 swatch that theme_button makes, which turns the square into
        // a round dot.
        s.border.radius = kit::Radius(4);
        return s;
    };
}

Container::Style preview_style(kit::Theme const&)
{
    Container::Style s;
    s.background = role(ColorRole::Bg);
    s.border = { .color = role(ColorRole::Border), .width = 1, .radius = kit::Radius(8) };
    return s;
}

// Builds on the ghost button's style for the same status, so unselected choices keep its hover and
// press looks. A selected one has background and text replaced in every status.
Button::StyleFn selected_style(bool selected)
{
    return [selected](kit::Theme const& t, Button::Status status) {
        auto s = ui::style::ghost_button(t, status);
        if (selected) {
            s.background = role(ColorRole::Selection);
            s.text_color = role(ColorRole::Text);
        }
        return s;
    };
}

Button::StyleFn notebook_row_style(bool current)
{
    return [current](kit::Theme const&, Button::Status status) {
        bool const touched = status == Button::Status::Hovered || status == Button::Status::Pressed;
        // The row's look is computed by the shared list style and then copied field by field into
        // a button style, so notebook rows match other lists while still being pressable.
        auto row = ui::style::list_row({ .highlighted = current, .hovered = touched });
        Button::Style s;
        s.background = row.background;
        // The list style may leave the text colour open; the normal text colour then fills in.
        s.text_color = row.text_color.value_or(role(ColorRole::Text));
        s.border = row.border;
        s.snap = row.snap;
        return s;
    };
}

Container::Style frame_style(kit::Theme const&)
{
    Container::Style s;
    s.border = { .color = role(ColorRole::Border), .width = 1, .radius = kit::Radius(10) };
    return s;
}

Toggler::Style toggle_style(kit::Theme const&, Toggler::Status status, bool on)
{
    bool const hovered = status == Toggler::Status::Hovered;
    Toggler::Style s;
    if (on) {
        auto track = role(ColorRole::Accent);
        // Only the alpha is scaled, so an opaque accent goes from 1 to 0.85 on hover. The border
        // takes the same value below, otherwise an outline would show around the faded track.
        if (hovered)
            track.a *= 0.85f;
        s.track = track;
        s.track_border = track;
        s.knob = role(ColorRole::Bg);
    } else {
        // On hover the track takes the colour of its border, so the outline merges into it.
        s.track = role(hovered ? ColorRole::Border : ColorRole::SurfaceHi);
        s.track_border = role(ColorRole::Border);
        s.knob = role(ColorRole::Muted);
    }
    s.track_border_width = 1;
    s.knob_inset = 0.2f;
    return s;
}

// ---- Builders ----

kit::Element section(std::string title, kit::Element content)
{
    // The title is moved into a label and the content placed under it; view relies on this common
    // shape to space the sections evenly.
    return column(label(std::move(title), 15).font(inter(SEMIBOLD)), std::move(content)).spacing(14).width(kit::Fill);
}

kit::Element setting_row(std::string name, kit::Element control)
{
    // The name fills the free width, which pushes the control to the right edge and lines up the
    // controls of successive rows.
    return row(label(std::move(name), 14).width(kit::Fill), std::move(control)).align_y(kit::Alignment::Center).width(kit::Fill);
}

// Whether a switch is on when its setting is true, or, for the settings that hide a
// part, when it is false.
enum class Shows : std::uint8_t { Setting, Opposite };

// A switch for a boolean setting of the settings file.
kit::Element toggle_row(std::string name, settings::Settings const& s, bool settings::Settings::*flag, Shows shows = Shows::Setting)
{
    // With Shows::Opposite and grid_hidden set to true, on is false, so the switch "Show grid" is
    // shown as off.
    bool const on = shows == Shows::Setting ? s.*flag : !(s.*flag);
    // The new state passed by the toggler is ignored. The message names the member to flip, which
    // works the same for both kinds of Shows, whereas storing the switch's state directly would be
    // wrong for the hiding settings.
    auto toggle = toggler(on).height(18).style(toggle_style).on_toggle([flag](bool) { return message(Message(msg::SettingFlipped { flag })); });
    return setting_row(std::move(name), std::move(toggle));
}

// Takes a finished text so that a caller can choose its font, as the note font buttons do; the
// overload below covers plain names.
kit::Element choice_button(Text content, bool selected, kit::AnyMessage on_press)
{
    auto b = button(std::move(content)).padding(kit::Padding(5, 10)).style(selected_style(selected));
    // The selected choice gets no message, so pressing it again does not send the value that is
    // already set.
    if (!selected)
        b = std::move(b).on_press(std::move(on_press));
    return b;
}

// The label is made without a colour of its own, leaving the text to selected_style.
kit::Element choice_button(std::string name, bool selected, kit::AnyMessage on_press)
{
    return choice_button(label(std::move(name), 13, std::nullopt), selected, std::move(on_press));
}

kit::Element action_button(std::string name, kit::AnyMessage on_press)
{
    return button(label(std::move(name), 13, std::nullopt).font(inter(MEDIUM)))
        .padding(kit::Padding(5, 12))
        .style(ui::style::secondary_button)
        .on_press(std::move(on_press));
}

// Drawn as a ghost button, lighter than the secondary style of action_button, since it is repeated
// in each row of a list.
kit::Element remove_button(kit::AnyMessage on_press)
{
    return button(label("Remove", 13, std::nullopt)).padding(kit::Padding(4, 8)).style(ui::style::ghost_button).on_press(std::move(on_press));
}

// Stands in for the rows of an empty list, with the same padding as a row so that the frame around
// it keeps its proportions.
kit::Element empty_note(std::string note)
{
    return container(label(std::move(note), 14, ColorRole::Muted)).padding(kit::Padding(6, 10));
}

kit::Element list_box(kit::Element content)
{
    return container(std::move(content)).width(kit::Fill).padding(kit::Padding(4)).style(frame_style);
}

kit::Element divider()
{
    // The space draws nothing itself; it gives the container a height of 1, and the container's
    // background is what shows as the line.
    return container(space(kit::Fill, kit::Length(1))).width(kit::Fill).height(kit::Length(1)).style([](kit::Theme const&) {
        Container::Style s;
        s.background = role(ColorRole::SurfaceHi);
        return s;
    });
}

// ---- Appearance ----

kit::Element theme_button(theme::ThemeId id, bool current)
{
    auto const& palette = theme::palette(id);
    // Builder calls are made on rvalues and return the widget, so each push has to be assigned
    // back; the same pattern runs through all the loops on this page.
    auto dots = row().spacing(4);
    for (auto r : { ColorRole::Accent, ColorRole::B0, ColorRole::B1, ColorRole::B2, ColorRole::B3, ColorRole::B4 })
        dots = std::move(dots).push(container(space(kit::Length(8), kit::Length(8))).style(swatch_style(palette[r])));
    // No colour is set on the name, so it takes the text colour of the theme it stands for from
    // theme_button_style.
    auto name = kit::widget::text(std::string(theme::display_name(id))).size(13).line_height(LINE).font(inter(current ? MEDIUM : text::WEIGHT_NORMAL));
    return button(column(std::move(dots), std::move(name)).spacing(8))
        .padding(kit::Padding(10, 12))
        .width(kit::Fill)
        .style([id, current](kit::Theme const&, Button::Status status) { return theme_button_style(id, current, status); })
        .on_press(command_message(Command::theme(id)));
}

kit::Element theme_chooser(theme::ThemeId current)
{
    auto rows = column().spacing(8).width(kit::Fill);
    // Steps through the themes a row at a time. With seven themes first would be 0, 3 and 6, and
    // the last row would hold one button.
    for (theme::ThemeId first = 0; first < theme::COUNT; first += THEMES_PER_ROW) {
        auto cells = row().spacing(8).width(kit::Fill);
        for (theme::ThemeId id = first; id < first + THEMES_PER_ROW; ++id) {
            // Places past the last theme are filled with empty spaces of equal share. Without them
            // the buttons of a short last row would stretch wider than those above.
            if (id < theme::COUNT)
                cells = std::move(cells).push(theme_button(id, id == current));
            else
                cells = std::move(cells).push(space(kit::Fill, kit::Length(0)));
        }
        rows = std::move(rows).push(std::move(cells));
    }
    return rows;
}

// Shows a heading, a paragraph and a line of glyphs in the chosen font, so that weights, italics,
// dashes, ligatures and digits can be judged before a note is opened.
kit::Element note_font_preview(settings::NoteFont font)
{
    auto const family = note::page::body_family(font);
    // Sets only the content; such spans leave font, size and colour to the paragraph they are put
    // in.
    auto span = [&](std::string content) { return Span { std::move(content) }; };
    Span italic = span("kept in plain files");
    // A span with its own style or weight names the family too, so the emphasis is drawn in the
    // font being previewed.
    italic.family = family;
    italic.italic = true;
    Span strong = span("yours");
    strong.family = family;
    strong.weight = SEMIBOLD;
    Span code = span("open(\"notes.md\")");
    // Code stays monospaced whichever note font is chosen, and is set a little smaller than the
    // paragraph's 14.
    code.family = std::string(text::MONOSPACE);
    code.weight = text::WEIGHT_NORMAL;
    code.size = 12.5f;
    code.color = role(ColorRole::Muted);
    std::vector<Span> spans {
        span("Tovra keeps your thoughts "),
        std::move(italic),
        span(": they stay "),
        std::move(strong),
        span(", so a “draft” opened today — or in 2031 — still reads as it did, all 3 maps and 12 notes of it, down to "),
        std::move(code),
        span("."),
    };
    auto heading = kit::widget::text("A well-kept-mind").size(20).line_height(LINE).font(family_font(family, SEMIBOLD)).color(role(ColorRole::Text));
    auto paragraph = rich_text(std::move(spans)).size(14).line_height(text::LineHeight::relative(1.6f)).font(family_font(family)).color(role(ColorRole::Text));
    auto glyphs = kit::widget::text("Æ Ø Å ß · fi fl ffi · 0123456789 · ½ € & ?!").size(12).line_height(LINE).font(family_font(family)).color(role(ColorRole::Comment));
    kit::Padding padding;
    padding.top = padding.bottom = 16;
    padding.left = padding.right = 20;
    return container(column(std::move(heading), std::move(paragraph), std::move(glyphs)).spacing(8).width(kit::Fill))
        .width(kit::Fill)
        .padding(padding)
        .style(preview_style);
}

// The three tables pair a shown name with its value, so adding a choice means adding an entry and
// adjusting the array's size. Some switches are stored as hidden flags and are passed with
// Shows::Opposite, which a new row for such a flag needs as well.
kit::Element appearance(settings::Settings const& s)
{
    static constexpr std::array<std::pair<char const*, settings::NoteFont>, 3> FONTS { {
        { "Sans", settings::NoteFont::Sans },
        { "Serif", settings::NoteFont::Serif },
        { "Mono", settings::NoteFont::Mono },
    } };
    auto fonts = row().spacing(4);
    // Each name is drawn in the font it selects, so this uses the overload that takes a ready
    // text.
    for (auto const& [name, font] : FONTS)
        fonts = std::move(fonts).push(choice_button(kit::widget::text(name).size(12).line_height(LINE).font(family_font(note::page::body_family(font))),
            s.note_font == font, command_message(Command::note_font(font))));

    static constexpr std::array<std::pair<char const*, map_style::NodeShape>, 4> SHAPES { {
        { "Underline", map_style::NodeShape::Underline },
        { "Pill", map_style::NodeShape::Pill },
        { "Rounded", map_style::NodeShape::Rounded },
        { "Square", map_style::NodeShape::Square },
    } };
    auto shapes = row().spacing(4);
    for (auto const& [name, shape] : SHAPES)
        shapes = std::move(shapes).push(choice_button(name, s.node_shape == shape, command_message(Command::node_shape(shape))));

    static constexpr std::array<std::pair<char const*, map_style::LineStyle>, 3> LINES { {
        { "Curved", map_style::LineStyle::Curved },
        { "Straight", map_style::LineStyle::Straight },
        { "Angled", map_style::LineStyle::Angled },
    } };
    auto lines = row().spacing(4);
    for (auto const& [name, line] : LINES)
        lines = std::move(lines).push(choice_button(name, s.line_style == line, command_message(Command::lines(line))));

    return section("Appearance",
        column(theme_chooser(s.theme),
            toggle_row("App icon in theme colors", s, &settings::Settings::app_icon_themed),
            space(kit::Length(0), kit::Length(4)),
            setting_row("Note font", std::move(fonts)),
            note_font_preview(s.note_font),
            setting_row("Default map nodes", std::move(shapes)),
            setting_row("Default map lines", std::move(lines)),
            toggle_row("Show grid", s, &settings::Settings::grid_hidden, Shows::Opposite),
            toggle_row("Show keyboard hints", s, &settings::Settings::hints_hidden, Shows::Opposite),
            toggle_row("Show note toolbar", s, &settings::Settings::toolbar_hidden, Shows::Opposite),
            toggle_row("Show note minimap", s, &settings::Settings::minimap_hidden, Shows::Opposite),
            space(kit::Length(0), kit::Length(0)),
            toggle_row("Show sidebar", s, &settings::Settings::sidebar_hidden, Shows::Opposite))
            .spacing(10)
            .width(kit::Fill));
}

// ---- The other sections ----

kit::Element sidebar(settings::Settings const& s)
{
    using settings::SortOrder;
    // Sorting sends a message of its own where the button for recent files goes through a command;
    // both ways end in the same kind of press message for the widget.
    auto sort = row(choice_button("Date Modified", s.sort == SortOrder::Modified, message(Message(msg::SortChanged { SortOrder::Modified }))),
        choice_button("Name", s.sort == SortOrder::Name, message(Message(msg::SortChanged { SortOrder::Name }))))
                    .spacing(4);
    return section("Sidebar",
        column(setting_row("Sort files by", std::move(sort)),
            setting_row("Recent files", action_button("Clear", command_message(Command::of(Kind::ClearRecent)))))
            .spacing(10)
            .width(kit::Fill));
}

kit::Element keyboard()
{
    // Neither button depends on the settings, so this section needs no argument: they only start
    // commands.
    auto buttons = row(action_button("Customize…", command_message(Command::of(Kind::KeyboardShortcuts))),
        action_button("Edit keymap.json", command_message(Command::of(Kind::OpenKeymapFile))))
                       .spacing(8);
    return section("Keyboard", setting_row("Shortcuts", std::move(buttons)));
}

kit::Element todos(settings::Settings const& s)
{
    using settings::WeekStart;
    static constexpr std::array<std::pair<char const*, WeekStart>, 4> STARTS { {
        { "System", WeekStart::System },
        { "Monday", WeekStart::Monday },
        { "Sunday", WeekStart::Sunday },
        { "Saturday", WeekStart::Saturday },
    } };
    auto starts = row().spacing(4);
    // The choice is compared with the stored value, so exactly the button whose entry equals
    // week_start is shown as selected.
    for (auto const& [name, start] : STARTS)
        starts = std::move(starts).push(choice_button(name, s.week_start == start, message(Message(msg::WeekStartChanged { start }))));
    return section("Todos", setting_row("Weeks start on", std::move(starts)));
}

// A path as names are shown: each invalid sequence and bidi control as U+FFFD.
std::string shown_path(Path const& path)
{
    return unicode::shown_name(path.native());
}

// The folder's name: its last component, or the whole path for a root.
std::string folder_name(Path const& path)
{
    auto name = path.filename();
    // A path with a trailing slash has an empty filename: /home/log/ falls back to its parent
    // /home/log and gives "log". For / both attempts are empty and the whole path is shown.
    if (name.empty())
        name = path.parent_path().filename();
    return name.empty() ? shown_path(path) : shown_path(name);
}

// Builds three parts: the date format, the template for new entries and the list of journal
// folders. The template is drawn from the editor content and not from the settings, because the
// content also holds the state of editing.
kit::Element journal(settings::Settings const& s, kit::core::editor::Content const& journal_template, std::chrono::year_month_day today)
{
    using settings::DateFormat;
    auto formats = row().spacing(4);
    for (auto format : { DateFormat::System, DateFormat::YearMonthDay, DateFormat::DayMonthYearDots, DateFormat::DayMonthYear, DateFormat::MonthDayYear }) {
        // Apart from System, the choices are labelled with today's date written in that format, so
        // the reader picks from real samples and needs no pattern letters.
        std::string name = format == DateFormat::System ? "System" : settings::format(today, format);
        formats = std::move(formats).push(choice_button(std::move(name), s.date_format == format, message(Message(msg::DateFormatChanged { format }))));
    }
    auto names = column(label("Name entries like", 14), std::move(formats)).spacing(8);

    auto editor = TextEditor(journal_template)
                      .placeholder("# {{date}}")
                      .width(kit::Fill)
                      .min_height(96)
                      .padding(kit::Padding(8, 10))
                      .font(family_font(std::string(text::MONOSPACE)))
                      .size(13)
                      .style(note::view::board::plain_editor_style)
                      .on_action([](kit::core::editor::Action action) {
                          // The editor does not change its content by itself. The action is sent
                          // on, and the handler applies it to the journal editor and copies the
                          // text to the settings only when it was an edit, so moving the cursor
                          // leaves them unmarked.
                          return message(Message(msg::JournalTemplateEdited { std::make_shared<kit::core::editor::Action const>(std::move(action)) }));
                      });
    auto text_part = column(label("New entries start with", 14), container(std::move(editor)).width(kit::Fill).style(frame_style),
        label("{{date}} is the entry's date and {{time}} the time it's made.", 12, ColorRole::Muted))
                         .spacing(8)
                         .width(kit::Fill);

    auto folders = column().spacing(2).width(kit::Fill);
    for (auto const& path : s.journals) {
        auto names_column = column(label(folder_name(path), 14), label(shown_path(path), 12, ColorRole::Muted)).spacing(2).width(kit::Fill);
        // The message identifies the journal by its path and not by its position in the list, so
        // it still means the same folder if the list has changed by the time it is handled.
        folders = std::move(folders).push(container(row(std::move(names_column), remove_button(message(Message(msg::RemoveJournal { path }))))
                                                        .spacing(8)
                                                        .align_y(kit::Alignment::Center)
                                                        .width(kit::Fill))
                                              .padding(kit::Padding(6, 10))
                                              .width(kit::Fill));
    }
    // The column would otherwise be empty and the frame around it nearly without height; the text
    // also tells how a first journal is made.
    if (s.journals.empty())
        folders = std::move(folders).push(empty_note("No journals yet. Right-click a folder in the sidebar and choose Use as Journal."));
    auto folder_part = column(label("Folders", 14), list_box(std::move(folders))).spacing(8).width(kit::Fill);

    return section("Journal", column(std::move(names), std::move(text_part), std::move(folder_part)).spacing(16).width(kit::Fill));
}

// A row is one large button that opens its notebook, with the Remove button placed inside it. The
// loop runs by index because the command for opening a notebook takes its position.
kit::Element notebooks(settings::Settings const& s)
{
    auto rows = column().spacing(2).width(kit::Fill);
    for (std::size_t i = 0; i < s.notebooks.size(); ++i) {
        auto const& notebook = s.notebooks[i];
        // s.notebook may be empty, in which case no row is current; it is tested before it is
        // dereferenced.
        bool const current = s.notebook && settings::same_path(notebook.path, *s.notebook);
        // The name has no colour of its own and follows the row's style, while the path below it
        // stays muted in every state.
        auto names_column = column(label(notebook.name, 14, std::nullopt).font(inter(current ? MEDIUM : text::WEIGHT_NORMAL)),
            label(shown_path(notebook.path), 12, ColorRole::Muted))
                                .spacing(2)
                                .width(kit::Fill);
        auto content = row(std::move(names_column)).spacing(8).align_y(kit::Alignment::Center).width(kit::Fill);
        // Pushed before the Remove button, so the mark stands to the left of it and Remove keeps
        // the right edge in all rows.
        if (current)
            content = std::move(content).push(label("Current", 12, ColorRole::Muted));
        content = std::move(content).push(remove_button(message(Message(msg::RemoveNotebook { notebook.path }))));
        std::optional<kit::AnyMessage> open;
        // Commands exist only for the first NOTEBOOK_COUNT positions, and the bound also comes
        // before the narrowing cast. The current notebook and rows past the limit are left without
        // a message.
        if (!current && i < ::command::NOTEBOOK_COUNT)
            open = command_message(Command::notebook_at(static_cast<std::uint8_t>(i)));
        // on_press_maybe takes the empty optional as it is, so rows that cannot be opened need no
        // separate branch; their Remove button is still there.
        rows = std::move(rows).push(button(std::move(content)).width(kit::Fill).padding(kit::Padding(6, 10)).style(notebook_row_style(current)).on_press_maybe(std::move(open)));
    }
    if (s.notebooks.empty())
        rows = std::move(rows).push(empty_note("No notebooks yet."));
    auto buttons = row(action_button("New Notebook…", command_message(Command::of(Kind::NewNotebook))),
        action_button("Open Notebook…", command_message(Command::of(Kind::OpenNotebook))))
                       .spacing(8);
    return section("Notebooks", column(list_box(std::move(rows)), std::move(buttons)).spacing(10).width(kit::Fill));
}

}

// Replaces the whole content, so anything held only in the editor is lost. It is needed when the
// template changes by other means than typing, since the page shows the editor's text and would go
// on showing the old one.
void reset_template_editor(kit::core::editor::Content& editor, settings::Settings const& settings)
{
    editor = kit::core::editor::Content(settings.journal_template);
}

kit::Element view(settings::Settings const& s, kit::core::editor::Content const& journal_template, std::chrono::year_month_day today)
{
    // The sections are separated by dividers, and the column's spacing applies on both sides of
    // each, giving 24 above and below the line.
    auto page = column(label("Settings", 26, std::nullopt).font(inter(SEMIBOLD)),
        appearance(s), divider(), sidebar(s), divider(), keyboard(), divider(), todos(s), divider(), journal(s, journal_template, today), divider(),
        notebooks(s), label(fmt::format("{} {} (1)", base::PRODUCT, base::RUNNING_VERSION), 12, ColorRole::Muted))
                    .spacing(24)
                    .width(kit::Fill);
    kit::Padding padding;
    padding.top = padding.bottom = 40;
    padding.left = padding.right = 32;
    // Two containers are needed: the inner one limits the page to 640, the outer one fills the
    // window and centres it. In a window 1000 wide, 936 remain within the padding and the page
    // takes 640 of them; at 600 it shrinks to 536.
    auto centred = container(container(std::move(page)).max_width(640)).width(kit::Fill).padding(padding).align_x(kit::Alignment::Center);
    Scrollable::Scrollbar bar;
    // Track and scroller get the same width, so the scroller covers the full breadth of the bar.
    bar.width = bar.scroller_width = 4;
    bar.margin = 0;
    // The scrollable is outermost and fills both directions, so the bar sits at the window's edge
    // and not beside the centred page.
    return scrollable(std::move(centred)).width(kit::Fill).height(kit::Fill).scrollbar(bar);
}

}
