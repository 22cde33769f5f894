// The typing reveal of a line: each tick shows up to two more visible characters;
// rich-text tags in angle brackets are shown whole together with the visible
// character after them, so no part of a tag is ever on screen; picture markers
// ("#pic=NAME@") are passed over unshown. Positions are byte
// offsets into UTF-8 text and always fall between whole characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fp {

// Shows one tick more of `sentence` from byte `pos`: appends to `shown` and returns the
// position after what was appended (sentence.size() when the line is complete).
size_t typeTick(std::string_view sentence, size_t pos, std::string& shown);

// Number of ticks a whole line takes.
int typingTickCount(std::string_view sentence);

}  // namespace fp
