/*
 * Turns expected text into the exact bytes a run must give and compares the two. Both the target
 * encoding and the line end come from the test settings, so a test can state its text once, in
 * UTF-8 with LF.
 */
#include "support/expected_bytes.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <stdexcept>

#include "support/test_settings.hpp"

namespace {

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

std::string encoded(std::string_view utf8)
{
    iconv_t cd = ::iconv_open(text_encoding().c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        fail("iconv_open");
    // Room for two output bytes per input byte, plus one so that empty input still has a buffer.
    // iconv fails if the result does not fit, and the unused end is cut off below.
    std::string in(utf8), encoded(in.size() * 2 + 1, '\0');
    char* from = in.data();
    char* to = encoded.data();
    std::size_t from_left = in.size(), to_left = encoded.size();
    if (::iconv(cd, &from, &from_left, &to, &to_left) == static_cast<std::size_t>(-1))
        fail("iconv");
    ::iconv_close(cd);
    encoded.resize(encoded.size() - to_left);

    if (!crlf_line_ends())
        return encoded;
    std::string crlf;
    for (char c : encoded) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

testing::AssertionResult same_bytes(const std::string& got, const std::string& expected)
{
    if (got == expected)
        return testing::AssertionSuccess();
    // Only the shorter length is compared: for "abc" against "abcd" the difference is at 3, where
    // the shorter one ends.
    const std::size_t at = static_cast<std::size_t>(
        std::mismatch(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(std::min(got.size(), expected.size())),
                      expected.begin())
            .first -
        got.begin());
    // A difference at 100 gives 60, so bytes 60 to 139 are shown. It never passes the end of
    // either string, where substr would throw.
    const std::size_t from = at < 40 ? 0 : at - 40;
    return testing::AssertionFailure()
           << got.size() << " bytes where " << expected.size() << " were expected, first differing at " << at
           << "\n  got:      " << testing::PrintToString(got.substr(from, 80))
           << "\n  expected: " << testing::PrintToString(expected.substr(from, 80));
}

std::string repeated(std::string_view s, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += s;
    return all;
}
