// The messages of hmsconv, in its user's language: English in the source,
// each other language a catalogue of its own (po/LANG.po).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/writer.hpp"
#include "front/failure.hpp"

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

// translation where it can stand for english, else english: a text a
// catalogue gives is used only where it is UTF-8 that a terminal shows as it
// is, line feeds apart, with english's conversions in their order and a line
// end where english has one.
const char* usable(const char* translation, const char* english);

// What the C library says of the error (strerror), in the user's language.
const char* reason(int error);

// Writes the program's own text (help, a result), each LF in it as the line
// end of its program's texts: CR LF for a Windows program, LF for the rest.
void write_lines(console::writer& out, std::string_view text);

// The same, each %s in text the program's name as messages show it.
void write_naming(console::writer& out, std::string_view text);

// Ends a line of the program's own in that line end, as part of a print,
// and shows the print.
void end_line(console::writer& out);

// Marks a text that is translated where it is shown, not where it is
// written, for the catalogues' template.
constexpr const char* english(const char* text) { return text; }

// Each message goes to standard error (err) as one line in one write, so that
// messages of programs that share the stream stay whole lines; it begins
// with the program's name and, but for the filter's, says where to look.

// What is wrong with an argument of the command line, text, quoted; more is
// the second string an ambiguous option's message names.
void usage_error(console::writer& err, failure::kind why, std::string_view text, const char* more = "");

// What is wrong with line number line of the filter's input, or with field
// number field of it (0: the whole line): text, quoted, with "..." after it
// where cut says that there is more.
void wrong_line(console::writer& err, failure::kind why, std::uint64_t line, std::uint64_t field,
                std::string_view text, bool cut);

// Why standard input could not be read: the read's errno.
void cannot_read(console::writer& err, int error);

void memory_exhausted(console::writer& err);

// The name the program was started by, as its messages show it: as quoted
// shows a text but for the quotes, its first console::longest_program_name
// bytes at most.
const char* program();

// How much of a text a message shows, in bytes.
constexpr std::size_t most_shown = 64;
// How many of a text's first bytes decide what quoted shows of it: a
// character that begins among the most_shown it may show ends within three
// more, and one byte past those says that it is cut. A text cut to these is
// shown as the whole of it is.
constexpr std::size_t most_looked_at = most_shown + 4;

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
