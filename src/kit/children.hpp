#pragma once

#include "kit/fwd.hpp"
#include "kit/element.hpp"

#include <memory>
#include <span>
#include <vector>

namespace kit {


// The slots of a widget whose children lie side by side (rows, columns, wrapping
// rows), each child at the same index of the layout and the tree.
namespace children {

std::vector<Tree> trees(std::span<Element const>);
void draw(std::span<Element const>, Tree const&, Renderer&, Theme const&, Style const&, Layout, Cursor, Rectangle const& viewport);
// Every child sees every event, pointer moves outside it too.
void update(std::span<Element>, Tree&, Event const&, Layout, Cursor, Shell&, Rectangle const& viewport);
void operate(std::span<Element>, Tree&, Layout, Operation&);
Interaction mouse_interaction(std::span<Element const>, Tree const&, Layout, Cursor, Rectangle const& viewport);
std::unique_ptr<Overlay> overlay(std::span<Element>, Tree&, Layout, Vector translation);

}

}
