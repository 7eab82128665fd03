#pragma once

// The board's texts laid out by the program's text engine. Installed once at
// start; until then boards are measured by the estimate.
namespace note::board::canvas {

void use_text_engine();

}
