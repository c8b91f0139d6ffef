// The program's own texts, made at compile time in the bytes they are
// written in.
#pragma once

#include <cstddef>
#include <string_view>

namespace console {

// How the program's lines end: in CR LF, as a text-mode console writes them,
// or in LF alone, as on Linux. Each LF of a text of the program's is written
// as the bytes of its line end, at compile time or as it is written.
enum class line_end { crlf, lf };

constexpr std::string_view bytes_of(line_end end) { return end == line_end::crlf ? "\r\n" : "\n"; }

#ifdef HMSCONV_CRLF
// The line end of the program a library is built for, as its build says
// (add_hmsconv_program): one line end a library.
constexpr line_end program_line_end = HMSCONV_CRLF ? line_end::crlf : line_end::lf;
#endif

// A program text, made at compile time: each LF already written as the line
// end, and holes for integers, where "%d" takes the places the number needs,
// "%2d" at least two with a space on the left and "%02d" at least two with a
// 0 on the left. No other width is made.
struct text {
    static constexpr std::size_t capacity = 256, max_holes = 8;
    struct hole {
        std::size_t at;
        int width;
        bool zero_padded;
    };

    template <std::size_t N>
    consteval text(const char (&s)[N], line_end end)
    {
        for (std::size_t i = 0; i + 1 < N; ++i) {
            if (s[i] == '%') {
                int width = 1;
                const bool zero_padded = s[i + 1] == '0';
                i += zero_padded;
                if (s[i + 1] == '2')
                    width = s[++i] - '0';
                if (s[++i] != 'd' || holes_size == max_holes || (zero_padded && width != 2))
                    not_a_text_of_ours();
                holes[holes_size++] = {size, width, zero_padded};
                continue;
            }
            if (s[i] == '\n')
                for (const char b : bytes_of(end))
                    append(b);
            else
                append(s[i]);
        }
    }

    // This text, then next: the two as one print, which makes its room and
    // is shown on a terminal once.
    consteval text then(const text& next) const
    {
        text both = *this;
        for (std::size_t i = 0; i < next.holes_size; ++i) {
            if (both.holes_size == max_holes)
                not_a_text_of_ours();
            both.holes[both.holes_size++] = {size + next.holes[i].at, next.holes[i].width, next.holes[i].zero_padded};
        }
        for (std::size_t i = 0; i < next.size; ++i)
            both.append(next.bytes[i]);
        return both;
    }

    // Where the run of bytes before hole i (or, for holes_size, the last run)
    // begins and ends.
    constexpr std::size_t run_from(std::size_t i) const { return i == 0 ? 0 : holes[i - 1].at; }
    constexpr std::size_t run_to(std::size_t i) const { return i == holes_size ? size : holes[i].at; }

    char bytes[capacity] = {};
    std::size_t size = 0;
    hole holes[max_holes] = {};
    std::size_t holes_size = 0;

private:
    consteval text() = default;
    consteval void append(char c)
    {
        if (size == capacity)
            not_a_text_of_ours();
        bytes[size++] = c;
    }
    // Not constexpr: reaching it makes the text fail to compile.
    static void not_a_text_of_ours();
};

}  // namespace console
