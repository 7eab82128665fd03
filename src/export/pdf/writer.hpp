#pragma once

// The building blocks of a PDF file: objects with their byte offsets, streams,
// and the number, colour, text and path forms every part of the file shares.

#include "base/color.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mindmap::scene {
struct PathSegment;
}

namespace export_::pdf {

// The file under construction: its bytes so far, and where each object begins.
struct PdfWriter {
    std::string buffer;
    // Indexed by object number; 0 for a number not begun (and for number 0).
    std::vector<std::uint64_t> offsets;

    void append(std::string_view text) { buffer.append(text); }
};

// Starts object `number`, writing the file header first when the file is empty.
void begin_object(PdfWriter&, std::size_t number);
// A whole object whose body is `dictionary`.
void write_object(PdfWriter&, std::size_t number, std::string_view dictionary);
// A whole stream object; `extra` goes inside its dictionary. Data over 128 bytes
// is deflated.
void write_stream(PdfWriter&, std::size_t number, std::string_view extra, std::string_view data);

// Coordinates, lengths and sizes: rounded to two decimals, written without an
// exponent and without trailing zeros ("2.5", "100", "-0.13").
void append_number(std::string&, float);
std::string number(float);
// The shortest decimal that reads back as the same float, without an exponent.
void append_shortest(std::string&, float);

// The three colour operands of a colour's red, green and blue, each clamped to
// 0..1 and rounded to three decimals; alpha is not written.
std::string format_rgb(base::Color);

// A text string of the document information: UTF-16 big-endian in hex after a byte
// order mark ("<feff0050>").
std::string text_string(std::string_view);

// The construction operators of a path, each followed by one space; quadratic
// segments become cubic ones.
void write_path(std::string&, std::span<mindmap::scene::PathSegment const>);

}
