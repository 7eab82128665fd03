#pragma once

// The camera of a map pane: the map point at the centre of the viewport and
// the zoom (screen pixels per map unit), with an optional glide that the
// animation tick plays over 0.3 s.

#include <chrono>
#include <optional>

namespace mindmap::editor {

using Clock = std::chrono::steady_clock;

inline constexpr float MIN_ZOOM = 0.2f;
inline constexpr float MAX_ZOOM = 3.0f;
inline constexpr float MAX_FIT_ZOOM = 1.0f; // a fitted map is never shown larger than actual size
inline constexpr float MATCH_ZOOM = 0.75f; // the least zoom a find match is shown at
inline constexpr float READABLE_ZOOM = 0.6f; // below it a node revealed readably is shown at actual size
inline constexpr float ZOOM_IN_STEP = 1.2f;
inline constexpr float ZOOM_OUT_STEP = 0.8333333f; // the f32 nearest 1 / 1.2
inline constexpr float GLIDE_SECONDS = 0.3f;
// The room left around a fitted map and a revealed node, in screen pixels.
inline constexpr float FIT_MARGIN = 128;
inline constexpr float REVEAL_MARGIN = 48;
// The room a find match keeps from each edge of the viewport, in screen pixels: clear of
// the bars that float over the canvas, 16 px in from its edges, with a gap beside them.
// The find bar lies along the top, the undo, hint and zoom bars along the bottom (36
// high), the style palette down the left (44 wide).
inline constexpr float MATCH_MARGIN_TOP = 16 + 36 + 12;
inline constexpr float MATCH_MARGIN_BOTTOM = 16 + 36 + 12;
inline constexpr float MATCH_MARGIN_LEFT = 16 + 44 + 12;
inline constexpr float MATCH_MARGIN_RIGHT = REVEAL_MARGIN;
// A move farther than this many times the viewport's larger side, along either axis,
// is made at once: a glide over it shows nothing to follow, and each of its frames draws a whole new view
// (a paste of 20,000 lines reveals its last node 300,000 units down the column).
inline constexpr float JUMP_SCREENS = 4;

float clamp_zoom(float zoom);

struct CameraView {
    float x { 0 };
    float y { 0 };
    float zoom { 1 };
    bool operator==(CameraView const&) const = default;
};

struct Glide {
    Clock::time_point start;
    CameraView from;
    CameraView to;
};

struct MapCamera {
    float x { 0 };
    float y { 0 };
    float zoom { 1 };
    std::optional<Glide> glide;
    float viewport_width { 0 };
    float viewport_height { 0 };

    CameraView view() const { return { x, y, zoom }; }
    // The glide's target while one runs, else the camera itself: repeated
    // steps during a glide build on where it is going.
    CameraView base() const { return glide ? glide->to : view(); }
    bool has_viewport() const { return viewport_width != 0 || viewport_height != 0; }
    // Whether some of the rectangle shows in the viewport once any glide has ended.
    bool shows(float left, float top, float width, float height) const;
    // Starts a glide to the target from where the camera is; a target equal to
    // the camera, or farther than `JUMP_SCREENS` viewports, ends any glide instead
    // (the camera is then at the target).
    void glide_to(CameraView target, Clock::time_point now = Clock::now());
    // One frame of the glide: ease-out cubic, the zoom even on a log scale.
    void advance(Clock::time_point now);
};

}
