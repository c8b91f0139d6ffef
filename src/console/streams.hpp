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

// The platform's standard streams, made by the first call.
streams standard_streams();

// The name the program was started by, for its messages; "hmsconv" where it
// was started by none.
const char* program_name();

// What the line that tells why output failed says between the program's
// name and the reason, asked for only once output has failed. A program
// that speaks its user's language gives them in that language here, and
// readies strerror to give the reason in it too.
inline const char* (*cannot_write_words)() = [] { return "cannot write standard output"; };

// Writes into buf (of size bytes) the line "NAME: WHAT: REASON" in which the
// program of that name tells why output failed with the error; returns its
// length, the line ended in end. The name is shown as put_shown shows a text from outside, its
// first longest_program_name bytes at most; failure_line_size bytes hold any
// such line whole, the name at its longest shown.
constexpr std::size_t longest_program_name = 255, failure_line_size = 4 * longest_program_name + 512;
std::size_t failure_line(std::string_view name, std::string_view what, int error, char* buf, std::size_t size,
                         line_end end = line_end::lf);

// Closes standard output and gives back status; where output is lost even
// then, the program ends as on any failed write.
inline int finish(const streams& s, int status)
{
    s.out.close();
    return status;
}

}  // namespace console
