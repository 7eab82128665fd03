# Every outside library, found once so a missing package fails at configure time.
find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets DBus)

pkg_check_modules(TOMLPP REQUIRED IMPORTED_TARGET tomlplusplus)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(XKBCOMMON REQUIRED IMPORTED_TARGET xkbcommon xkbcommon-x11 xcb xcb-xkb)
pkg_check_modules(LIBCURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)

# Assets installed by scripts/install-deps.
set(TOVRA_NPM_DIR ${PROJECT_SOURCE_DIR}/third_party/npm/node_modules)

# Flags shared by every target of ours.
add_library(tovra_options INTERFACE)
# A switch over an enum that misses one of its values does not compile: adding a command
# without its handler, or any enum value without its case, stops the build.
target_compile_options(tovra_options INTERFACE -Wall -Wextra -Werror=switch)
target_link_libraries(tovra_options INTERFACE Threads::Threads)
# mold links the hundreds of programs many times faster than the default linker.
find_program(TOVRA_MOLD mold)
if(TOVRA_MOLD)
  target_link_options(tovra_options INTERFACE -fuse-ld=mold)
endif()
if(TOVRA_SANITIZE)
  target_compile_options(tovra_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(tovra_options INTERFACE -fsanitize=address,undefined)
endif()
