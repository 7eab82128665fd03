#pragma once

#include <cstdint>
#include <memory>

namespace text {

// A face in the process-wide font registry; 0 names none. Valid on every thread
// for the life of the process.
using FontId = std::uint64_t;

enum class Style : std::uint8_t;
enum class Stretch : std::uint8_t;
struct FontDescriptor;
struct FontMatch;
enum class FontError : std::uint8_t;
struct FaceInfo;
struct EmbeddedFont;
class FontSystem;

enum class Align : std::uint8_t;
enum class Shaping : std::uint8_t;
enum class Wrap : std::uint8_t;
struct LineHeight;
struct RunStyle;
struct Run;
struct RichText;
struct ParagraphSettings;
struct Glyph;
struct VisualLine;
enum class Affinity : std::uint8_t;
struct Hit;
struct Rect;
struct CaretPosition;
class Paragraph;
// Paragraphs are immutable once made and shared between frames, scenes and threads.
using SharedParagraph = std::shared_ptr<Paragraph const>;

struct GlyphKey;
struct PathCommand;
struct GlyphImage;
struct RasterKey;
class GlyphImageCache;

}
