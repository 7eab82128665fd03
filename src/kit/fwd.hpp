#pragma once

// The toolkit speaks the Qt-free vocabulary of kit/core/ unqualified.
namespace kit::core {
class Operation;
}

namespace kit {

using namespace core;

class Element;
class Widget;
struct Tree;
class Shell;
class Renderer;
class Theme;
class Cursor;
class Layout;
class Limits;
class Overlay;
class Image;
class Path;
class Frame;
class Geometry;
class SceneCache;
class SceneTiles;
struct Style;

namespace layout {
struct Node;
}

}
