// The standard streams over memory, in place of the platform's, so that the
// conversion console runs in-process.
#pragma once

#include <string>
#include <string_view>

namespace memory_streams {

// Starts a run over input, with the Ctrl+Z rule of a redirected input.
void reset(std::string_view input);
// All that was written since reset, held output included.
const std::string& output();

}  // namespace memory_streams
