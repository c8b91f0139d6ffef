// The standard streams of a run, made by the platform (or by a test, over
// memory) and handed to whatever reads or writes them.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/reader.hpp"
#include "console/text.hpp"
#include "console/writer.hpp"

namespace console {

// Standard input, tied to standard output so that a prompt is out before its
// answer is awaited; and standard error, which shows each print at once and
// ignores its failures.
struct streams {
    reader& in;
    writer& out;
    writer& err;
};

// A text of the program's in its user's language, english itself where it
// has no translation (messages::translated).
using translator = const char* (*)(const char* english);

// english as it is, for a program that speaks only English.
inline const char* in_english(const char* english) { return english; }

// The platform's standard streams, made by the first call. translated gives
// the words of the line that tells why output failed, asked for only once
// output has failed: a program that speaks its user's language gives them in
// that language, and readies strerror to give the reason in it too.
streams standard_streams(translator translated = in_english);

// The name the program was started by, for its messages; "hmsconv" where it
// was started by none.
const char* program_name();

// Writes into buf (of size bytes) the line "NAME: WHAT: REASON" in which the
// program of that name tells why output failed with the error; returns its
// length, the line ended in end. The name is shown as put_shown shows a text from outside, its
// first longest_program_name bytes at most; failure_line_size bytes hold any
// such line whole, the name at its longest shown.
constexpr std::size_t longest_program_name = 255, failure_line_size = 4 * longest_program_name + 512;
std::size_t failure_line(std::string_view name, std::string_view what, int error, char* buf, std::size_t size,
                         line_end end = line_end::lf);

// What is done with a failure of standard output: the program's words, the
// platform's ways.
struct failure_rules {
    // Gives the words of the failure line (see standard_streams).
    translator translated;
    // How the failure line ends, as written to standard error.
    line_end end;
    // Writes the line to standard error; a failure there has no one left to tell.
    void (*write_error)(std::string_view line);
    // Ends the run at once, with the status.
    void (*exit)(int status);
    // Where not 0, the status of a run whose reader has gone (EPIPE), which
    // is told no line: it wants no more.
    int reader_gone;
};

// Output that cannot be written is the one failure worth a message: the run
// would otherwise look complete to whoever reads its status. Tells why in
// the failure line and ends with status 2, but for a reader gone where the
// rules say how that ends.
void give_up(int error, const failure_rules& rules);

// Closes standard output and gives back status; where output is lost even
// then, the program ends as on any failed write.
inline int finish(const streams& s, int status)
{
    s.out.close();
    return status;
}

}  // namespace console
