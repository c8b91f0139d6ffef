// Standard streams over memory, so that the whole program runs in-process.
#pragma once

#include <string>
#include <string_view>

namespace memory_streams {

// Starts a run over input, with the Ctrl+Z rule of a redirected input.
void reset(std::string_view input);
// What the program wrote since reset, once it has flushed.
const std::string& output();

}  // namespace memory_streams
