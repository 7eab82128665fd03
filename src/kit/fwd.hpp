#pragma once

namespace kit {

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
struct Style;

namespace layout {
struct Node;
}

}
