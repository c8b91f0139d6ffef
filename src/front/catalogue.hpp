// Where the translations of the messages come from: the one part of them that
// knows the platform. The language is read from the environment, as for every
// program translated with gettext, by the first call, not at start: a run
// with nothing to say never reads it, which would take a fifth of its
// start-up. Texts are UTF-8 whatever the locale's character set.
#pragma once

namespace catalogue {

// english as the catalogue of the user's language has it, or english itself
// where it has none.
const char* look_up(const char* english);

// What the C library says of the error (strerror), in the user's language.
const char* reason(int error);

}  // namespace catalogue
