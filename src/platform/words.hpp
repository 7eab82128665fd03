#pragma once

// The desktop's own names for its trash and its file manager, in the words its users
// read everywhere else: menus, the palette and error texts say them the same way.

#include <string_view>

namespace platform::words {

#ifdef _WIN32
inline constexpr std::string_view MOVE_TO_TRASH = "Move to Recycle Bin";
inline constexpr std::string_view SHOW_IN_FILE_MANAGER = "Show in File Explorer";
inline constexpr std::string_view COULD_NOT_MOVE_TO_TRASH = "Could not move the file to the Recycle Bin";
inline constexpr std::string_view TRASH_NOT_MADE = "the Recycle Bin folder could not be made";
inline constexpr std::string_view NOT_MOVED_TO_TRASH = "the entry could not be moved to the Recycle Bin";
inline constexpr std::string_view MOVE_UNSAVED_TO_TRASH = "Move it to the Recycle Bin anyway?";
#else
inline constexpr std::string_view MOVE_TO_TRASH = "Move to Trash";
inline constexpr std::string_view SHOW_IN_FILE_MANAGER = "Show in Folder";
inline constexpr std::string_view COULD_NOT_MOVE_TO_TRASH = "Could not move the file to the Trash";
inline constexpr std::string_view TRASH_NOT_MADE = "the Trash folder could not be made";
inline constexpr std::string_view NOT_MOVED_TO_TRASH = "the entry could not be moved to the Trash";
inline constexpr std::string_view MOVE_UNSAVED_TO_TRASH = "Move it to the Trash anyway?";
#endif

}
