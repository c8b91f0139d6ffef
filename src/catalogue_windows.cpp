#include "catalogue.hpp"

#include <cstring>

namespace catalogue {

// No catalogue is built into the Windows programs yet: their messages are
// the English of the source.
const char* look_up(const char* english) { return english; }

const char* reason(int error) { return std::strerror(error); }

}  // namespace catalogue
