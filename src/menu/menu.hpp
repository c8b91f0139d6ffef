// The conversion console: the numbered menu, its prompted entries and the two
// conversions, with every text of the program. It knows the console streams
// and nothing of how the program was started.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/streams.hpp"

namespace menu {

// Runs the menu on the streams until 0 is chosen (0) or the input ends (1,
// after the end text).
int run_menu(const console::streams& s);

// The result of one conversion alone, with no prompt or blank line around it.
// Every value is in 0..duration::largest.
void write_hms_of(console::writer& out, std::int32_t count);
void write_total_of(console::writer& out, std::int32_t hours, std::int32_t minutes, std::int32_t seconds);

// The same for a conversion of any other form, or to any other form: the
// text as it was given, then its result, put between the two by the caller,
// each said as those two say theirs, in seconds where in_seconds says so.
void put_given(console::writer& out, std::string_view given, bool in_seconds);
void end_result(console::writer& out, bool in_seconds);

}  // namespace menu
