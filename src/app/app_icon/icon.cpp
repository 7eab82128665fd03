/*
 * Draws the program's icon for a theme and hands it out as raw pixels, as PNG bytes or as a
 * request to the toolkit. `svg_text` fills one template with the theme's colours, `draw`
 * rasterizes that text with librsvg onto a Cairo surface, and `render` and `render_png` convert
 * the surface. A failure in drawing or encoding comes back as an empty result, not as an error
 * with a reason. Nothing is cached here, so a repeated call draws again.
 */
#include "app/app_icon/icon.hpp"

#include <cairo.h>
#include <fmt/format.h>
#include <librsvg/rsvg.h>

#include <array>
#include <cmath>
#include <cstring>

namespace app::app_icon {

namespace {

// The colours and the opacity are text because they go into the SVG unchanged. The three stops run
// from the top left corner to the bottom right, at 0, 0.5 and 1. LOOKS is indexed by theme id, so
// its rows must keep the order of the themes.
struct ThemeLook {
    char const* key;
    char const* stops[3];
    char const* sheen_opacity;
};

// In theme order; the dots take the theme palette's own colours.
constexpr std::array<ThemeLook, theme::COUNT> LOOKS { {
    { "tokyo-night", { "#34384e", "#1a1b26", "#0f0f15" }, "0.12" },
    { "tokyo-night-day", { "#f3f3f5", "#e1e2e7", "#c4cce0" }, "0.3" },
    { "ayu-dark", { "#242830", "#0b0e14", "#090b10" }, "0.12" },
    { "ayu-mirage", { "#353944", "#1f2430", "#14171e" }, "0.12" },
    { "ayu-light", { "#fefefe", "#fcfcfc", "#e7e8ea" }, "0.3" },
    { "catppuccin-mocha", { "#414256", "#1e1e2e", "#11111a" }, "0.12" },
    { "catppuccin-latte", { "#f9f9fb", "#eff1f5", "#dadde4" }, "0.3" },
    { "dracula", { "#484a57", "#282a36", "#17181f" }, "0.12" },
    { "nord", { "#4d5362", "#2e3440", "#1b1f26" }, "0.12" },
    { "gruvbox-dark", { "#45413c", "#282828", "#141617" }, "0.12" },
    { "one-dark", { "#3d424b", "#282c34", "#171a1e" }, "0.12" },
    { "rose-pine", { "#323042", "#191724", "#0f0e16" }, "0.12" },
    { "solarized-light", { "#fefbf4", "#fdf6e3", "#e2decd" }, "0.3" },
} };

// A dot names a palette role instead of a colour, so one table serves all themes. Opacity falls
// from 1.000 in the centre to 0.400 on the outer ring.
struct Dot {
    theme::ColorRole color;
    char const* opacity;
};

using theme::ColorRole;
// Row by row from the top of the 5 x 5 grid.
constexpr Dot DOTS[25] = {
    { ColorRole::B0, "0.400" }, { ColorRole::B0, "0.400" }, { ColorRole::B1, "0.400" }, { ColorRole::B1, "0.400" }, { ColorRole::B1, "0.400" },
    { ColorRole::B0, "0.400" }, { ColorRole::B0, "0.788" }, { ColorRole::B1, "0.850" }, { ColorRole::B1, "0.788" }, { ColorRole::B2, "0.400" },
    { ColorRole::B4, "0.400" }, { ColorRole::B4, "0.850" }, { ColorRole::Accent, "1.000" }, { ColorRole::B2, "0.850" }, { ColorRole::B2, "0.400" },
    { ColorRole::B4, "0.400" }, { ColorRole::B4, "0.788" }, { ColorRole::B3, "0.850" }, { ColorRole::B3, "0.788" }, { ColorRole::B2, "0.400" },
    { ColorRole::B4, "0.400" }, { ColorRole::B4, "0.400" }, { ColorRole::B3, "0.400" }, { ColorRole::B3, "0.400" }, { ColorRole::B3, "0.400" },
};
// Centres are 144 units apart around 512, the middle of the 1024 canvas. With a radius of 32 the
// dots reach from 192 to 832, well inside the body's 100 to 924.
constexpr int GRID[5] = { 224, 368, 512, 656, 800 };

// Alpha is left out; a dot's transparency comes from its own `fill-opacity`.
std::string hex(theme::Color c)
{
    return fmt::format("#{:02x}{:02x}{:02x}", base::channel_byte(c.r), base::channel_byte(c.g), base::channel_byte(c.b));
}

// `alpha` must not be zero. Channel 64 at alpha 128 gives 127.5, rounded to 128. The cap at 255
// matters when a channel is larger than its alpha, which would otherwise wrap in the byte.
std::uint8_t unpremultiply(std::uint8_t channel, std::uint8_t alpha)
{
    return std::uint8_t(std::min(255L, std::lround(channel * 255.0 / alpha)));
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Cairo may deliver one PNG in several pieces, so the bytes are appended to the string behind
// `closure`.
cairo_status_t append_png(void* closure, unsigned char const* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<char const*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The SVG drawn on a transparent surface of `size` pixels, scaled by size / 1024.
std::unique_ptr<cairo_surface_t, SurfaceDeleter> draw(theme::ThemeId theme, std::uint32_t size)
{
    auto const svg = svg_text(theme);
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<guint8 const*>(svg.data()), svg.size(), &error);
    if (!handle) {
        // GLib errors belong to the caller and have to be freed, here and after rendering;
        // clearing one that was not set does nothing.
        g_clear_error(&error);
        return nullptr;
    }
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(size), int(size)));
    std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
    // The document is fitted to this rectangle, which is where the scaling happens: at size 256
    // four SVG units fall on one pixel.
    RsvgRectangle const viewport { 0, 0, double(size), double(size) };
    bool const ok = rsvg_handle_render_document(handle, cr.get(), &viewport, &error);
    g_clear_error(&error);
    g_object_unref(handle);
    // Cairo reports a failed surface through its status and not by a null pointer, so both results
    // are tested.
    if (!ok || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // Pending drawing must reach the pixel memory before `render` reads it directly.
    cairo_surface_flush(surface.get());
    return surface;
}

}

// The drop shadow is spelled out in the primitives that define it: the librsvg of
// Debian 12 draws nothing at all for an element whose filter uses feDropShadow.
std::string svg_text(theme::ThemeId theme)
{
    // `at` throws for a theme id beyond the table instead of reading past it.
    auto const& look = LOOKS.at(theme);
    auto const& palette = theme::palette(theme);
    // The layers are painted in order: body with shadow, sheen and grain clipped to the body, rim,
    // then the dots. The rim is inset by 1.5, half its stroke width, so its outer edge lies on the
    // body's edge at 100; its radius shrinks by the same amount. A literal brace added to this
    // text would have to be doubled for fmt.
    std::string svg = fmt::format(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="1024" viewBox="0 0 1024 1024">
<defs>
<linearGradient id="background" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="{}"/><stop offset="0.5" stop-color="{}"/><stop offset="1" stop-color="{}"/></linearGradient>
<radialGradient id="sheen" gradientUnits="userSpaceOnUse" cx="512" cy="100" r="824"><stop offset="0" stop-color="#ffffff" stop-opacity="{}"/><stop offset="0.6" stop-color="#ffffff" stop-opacity="0"/></radialGradient>
<linearGradient id="rim" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff" stop-opacity="0.5"/><stop offset="0.3" stop-color="#ffffff" stop-opacity="0.08"/><stop offset="1" stop-color="#ffffff" stop-opacity="0.18"/></linearGradient>
<clipPath id="body"><rect x="100" y="100" width="824" height="824" rx="185"/></clipPath>
<filter id="grain" x="0" y="0" width="1" height="1"><feTurbulence type="fractalNoise" baseFrequency="0.9" numOctaves="2" seed="7"/><feColorMatrix type="matrix" values="0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0.035 0"/></filter>
<filter id="shadow" x="-0.2" y="-0.2" width="1.4" height="1.4"><feGaussianBlur in="SourceAlpha" stdDeviation="14"/><feOffset dx="0" dy="12" result="offset"/><feFlood flood-color="#000000" flood-opacity="0.35"/><feComposite in2="offset" operator="in"/><feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>
</defs>
<rect x="100" y="100" width="824" height="824" rx="185" fill="url(#background)" filter="url(#shadow)"/>
<g clip-path="url(#body)"><rect width="1024" height="1024" fill="url(#sheen)"/><rect width="1024" height="1024" filter="url(#grain)"/></g>
<rect x="101.5" y="101.5" width="821" height="821" rx="183.5" fill="none" stroke="url(#rim)" stroke-width="3"/>
)svg",
        look.stops[0], look.stops[1], look.stops[2], look.sheen_opacity);
    // The remainder gives the column and the quotient the row: dot 7 is column 2, row 1, so its
    // centre is 512, 368.
    for (int i = 0; i < 25; ++i)
        svg += fmt::format(R"svg(<circle cx="{}" cy="{}" r="32" fill="{}" fill-opacity="{}"/>)svg"
                           "\n",
            GRID[i % 5], GRID[i / 5], hex(palette[DOTS[i].color]), DOTS[i].opacity);
    svg += "</svg>\n";
    return svg;
}

std::optional<std::vector<std::uint8_t>> render(theme::ThemeId theme, std::uint32_t size)
{
    auto const surface = draw(theme, size);
    if (!surface)
        return std::nullopt;
    // Cairo keeps premultiplied native-endian ARGB words; the icon is straight RGBA.
    std::vector<std::uint8_t> out(std::size_t(size) * size * 4);
    unsigned char const* data = cairo_image_surface_get_data(surface.get());
    // Rows are found by the stride, as Cairo may pad them beyond four bytes a pixel; the output
    // has no padding.
    int const stride = cairo_image_surface_get_stride(surface.get());
    for (std::uint32_t y = 0; y < size; ++y) {
        for (std::uint32_t x = 0; x < size; ++x) {
            std::uint32_t argb;
            // The pixel is copied as a whole word and split by shifts, which works for either byte
            // order.
            std::memcpy(&argb, data + std::size_t(y) * stride + x * 4, 4);
            auto const a = std::uint8_t(argb >> 24);
            auto* px = &out[(std::size_t(y) * size + x) * 4];
            // The output starts zeroed, so a fully transparent pixel is already right, and
            // skipping it avoids a division by zero.
            if (a == 0)
                continue;
            std::uint8_t const channels[3] = { std::uint8_t(argb >> 16), std::uint8_t(argb >> 8), std::uint8_t(argb) };
            // 0x80400000 has alpha 128 and red 64, and is stored as 128, 0, 0, 128. Opaque pixels
            // need no conversion.
            for (int c = 0; c < 3; ++c)
                px[c] = a == 255 ? channels[c] : unpremultiply(channels[c], a);
            px[3] = a;
        }
    }
    return out;
}

std::optional<std::string> render_png(theme::ThemeId theme, std::uint32_t size)
{
    auto const surface = draw(theme, size);
    if (!surface)
        return std::nullopt;
    std::string png;
    // Cairo's PNG writer undoes the premultiplication itself, so the surface is passed on without
    // the conversion `render` does.
    if (cairo_surface_write_to_png_stream(surface.get(), append_png, &png) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    return png;
}

std::optional<kit::core::Effect> icon_message(Icon const& icon, kit::core::WindowId window)
{
    // The request states SIZE by SIZE pixels, so the buffer must hold exactly 256 * 256 * 4 =
    // 262144 bytes; an icon rendered at another size is refused.
    if (!icon || icon->size() != BYTES)
        return std::nullopt;
    return kit::core::window::set_icon(window, { SIZE, SIZE, *icon });
}

}
