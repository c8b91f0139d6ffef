// What the program is to write, encoded here independently of it, and a
// comparison that shows where output differs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// Encodes UTF-8 text (through iconv) in the program's encoding with each LF
// as the program's line end, as the program is to write it.
std::string encoded(std::string_view utf8);

// Compares output with what was expected; on a difference it shows the sizes
// and a few bytes around the first one, never the whole of a large output.
testing::AssertionResult same_bytes(const std::string& got, const std::string& expected);

// s, times times over.
std::string repeated(std::string_view s, int times);
