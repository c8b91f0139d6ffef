// How a message shows a text that came from outside (an argument, a field of
// a line, the program's own name): it can neither end the message's line nor
// reach the terminal as a control.
#pragma once

#include <cstddef>
#include <string_view>

namespace console {

// The length of the character that begins s, if it is UTF-8 that a terminal
// shows as it is: not a control (C0, DEL or C1), not an invalid, overlong or
// cut sequence; 0 for any other.
std::size_t printable_length(std::string_view s);

// The columns a terminal gives text: two for each wide character (the
// ideographs, kana, hangul and full-width forms of East Asian scripts), one
// for any other, a byte that is no character among them.
std::size_t columns(std::string_view text);

// Writes the first bytes of text, at most most of them and whole characters
// only, to to: a UTF-8 character that a terminal shows as it is stays as it
// is; a control, a byte that is no such character, a backslash and a quote
// are written as C escapes (\n, \t, \r, \xHH, \\, \'). Returns the end of
// what it wrote (4 * most bytes at most) and sets taken to the bytes of text
// that it showed.
char* put_shown(std::string_view text, std::size_t most, char* to, std::size_t& taken);

}  // namespace console
