// The command line: a front of its own, chosen by the build. The Linux
// program takes options and one-shot conversions there; the exact program,
// like the Windows one, ignores its arguments.
#pragma once

#include <cstdint>

namespace command_line {

// What the converter does for a conversion asked for on the command line:
// writes its result, with no prompt or blank line around it.
struct converter {
    void (*seconds_to_hms)(std::int32_t count);
    void (*hms_to_seconds)(std::int32_t hours, std::int32_t minutes, std::int32_t seconds);
};

// What run returns when the arguments leave the run to the menu.
constexpr int menu = -1;

// Does what the arguments ask and returns the exit status, or menu.
int run(int argc, char** argv, const converter& convert);

}  // namespace command_line
