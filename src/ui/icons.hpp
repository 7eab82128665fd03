#pragma once

#include "base/color.hpp"
#include "kit/element.hpp"
#include "text/font.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

// The icons of the user interface: glyphs of the built-in icon font, named by what
// they show. A kind's code point is fixed by the font (icons.inc).
enum class Icon : std::uint8_t {
    MindMap,
    Note,
    Folder,
    FolderOpen,
    Notebook,
    Recent,
    Favorite,
    Sidebar,
    Plus,
    Collapsed,
    Expanded,
    Reverse,
    Bold,
    Italic,
    Strikethrough,
    InlineCode,
    Link,
    BulletList,
    NumberedList,
    Checklist,
    Todos,
    Board,
    Quote,
    Check,
    Source,
    Command,
    Undo,
    Redo,
    Close,
    Unfavorite,
    JournalEntry,
    QuickNote,
    NewWindow,
    NewTab,
    Import,
    Graph,
    Search,
    Save,
    SaveAll,
    Revert,
    Export,
    Image,
    Copy,
    Cut,
    Paste,
    Duplicate,
    SelectAll,
    SelectNext,
    Delete,
    Grid,
    Keyboard,
    Toolbar,
    Minimap,
    Palette,
    Font,
    Shapes,
    Reminders,
    Settings,
    SplitRight,
    SplitDown,
    ArrowLeft,
    ArrowRight,
    ArrowUp,
    ArrowDown,
    FindPrevious,
    Fold,
    Unfold,
    SortAscending,
    SortDescending,
    AddChild,
    Rename,
    Unlink,
    Connect,
    ArrowheadOne,
    ArrowheadsBoth,
    ArrowheadsNone,
    Heading1,
    Heading2,
    Heading3,
    Heading4,
    Heading5,
    Heading6,
    BodyText,
    CodeBlock,
    ZoomIn,
    ZoomOut,
    FitView,
    Hash,
    Bag,
    Key,
    CheckForUpdates,
    NightlyUpdates,
    WhatsNew,
    Quit,
    Bug,
    Minimize,
    Maximize,
    Restore,
};

namespace icons {

inline constexpr std::size_t COUNT = 98;

// Every view shows icons in this one face.
inline text::FontDescriptor const FONT { "lucide" };

char32_t code_point(Icon);
// The icon's text: its code point as three bytes of UTF-8.
std::string_view glyph(Icon);
// The colour of the current theme some icons always wear (file kinds, sidebar
// sections); none leaves the surrounding text colour.
std::optional<base::Color> tint(Icon);

// The icon as a text element of `size` in the icon font, in its tint or else in the
// surrounding text colour (views use sizes 13 to 18).
kit::Element view(Icon, float size);

}
