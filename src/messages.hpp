// The messages of hmsconv, in its user's language: English in the source,
// each other language a catalogue of its own (po/LANG.po).
#pragma once

#include <cstddef>
#include <string_view>

#include "writer.hpp"

namespace messages {

// The language of messages comes from the environment, as for every
// program translated with gettext, and nothing else does: the menu, its
// results and how numbers are read stay the same in every locale. Messages
// are UTF-8 whatever the locale's character set, as the menu is. The locale
// is read by the first call of the functions below, not at start: a run
// with nothing to say never reads it, which would take a fifth of its
// start-up.

// english in the user's language, or as it is where there is no translation.
const char* translated(const char* english);

// What the C library says of the error (strerror), in the user's language.
const char* reason(int error);

// Marks a text that is translated where it is shown, not where it is
// written, for the catalogues' template.
constexpr const char* english(const char* text) { return text; }

// A message on standard error (err), from a printf format in English, translated,
// and arguments that are strings, in one write: messages of programs that
// share the stream stay whole lines. One too long for its buffer is cut,
// and still ends its line.
void say(console::writer& err, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The name the program was started by, as its messages show it: as quoted
// shows a text but for the quotes, its first console::longest_program_name
// bytes at most.
const char* program();

// How much of a text a message shows, in bytes.
constexpr std::size_t most_shown = 64;

// text in single quotes as a message shows it: it can neither end the line
// nor reach the terminal as a control. Controls and bytes that are no UTF-8
// character are written as C escapes (\n, \t, \r, \xHH), a backslash or a
// quote with a backslash before it; past most_shown bytes, or where cut says
// that there is more, it is cut, and "..." after the closing quote says so.
struct quoted {
    explicit quoted(std::string_view text, bool cut = false);
    // Quotes, each byte shown as at most four, and the mark of a cut.
    char text[2 + 4 * most_shown + 3 + 1];
};

}  // namespace messages
