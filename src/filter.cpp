#include "filter.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>

#include "streams.hpp"
#include "conversion_text.hpp"
#include "messages.hpp"
#include "words.hpp"

namespace filter {
namespace {

using console::end_of_input;
using conversion_text::kind;

// A field longer than this is taken for no conversion: a count or H:M:S is at
// most 32 bytes but for leading zeros. It is what memory a field is given, so
// that a wrong one can be written back as it came.
constexpr std::size_t longest_field = 4096;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

enum class outcome { done, failed, stopped };

class line_filter {
public:
    line_filter(const options& o, const console::streams& s) : o_(o), in_(s.in), out_(s.out), err_(s.err) {}

    int run()
    {
        bool failed = false;
        std::uint64_t line = 1;
        for (; line <= o_.header && in_.peek() != end_of_input; ++line)
            copy_rest_of_line();
        for (; in_.peek() != end_of_input; ++line) {
            // Each line that lies whole in the buffer, in place; then one
            // that does not, as it comes.
            outcome r;
            while (filter_buffered_line(line, r)) {
                if (r == outcome::stopped)
                    return 2;
                failed = failed || r == outcome::failed;
                out_.shown();
                ++line;
            }
            if (in_.peek() == end_of_input)
                break;
            // Where a wrong line stops the run, no part of it is written.
            if (o_.invalid == on_invalid::abort)
                out_.hold();
            r = filter_streamed_line(line);
            if (r == outcome::stopped) {
                out_.drop_held();
                return 2;
            }
            out_.release();
            out_.shown();
            failed = failed || r == outcome::failed;
        }
        if (const int error = in_.error()) {
            messages::cannot_read(err_, error);
            return 2;
        }
        return failed ? 2 : 0;
    }

private:
    // Whether c ends the field being converted.
    bool ends_field(int c) const
    {
        if (c == '\n')
            return true;
        if (o_.field == 0)
            return false;
        return o_.delimiter < 0 ? is_blank(static_cast<char>(c)) : c == o_.delimiter;
    }

    // Copies the line's bytes up to the first for which ends says yes, left
    // unread, or to the end of input; returns that byte or end_of_input. A
    // NUL in the line is a byte like any other, which ends judges as it
    // judges the rest: the reader stops at every NUL only because one also
    // marks the end of what it holds.
    template <typename Ends>
    int copy_until(Ends ends)
    {
        int c;
        while ((c = in_.copy_while(out_, [&ends](char b) { return b != '\0' && !ends(b); })) == '\0' && !ends('\0')) {
            out_.put('\0');
            in_.skip();
        }
        return c;
    }

    void copy_rest_of_line()
    {
        if (copy_until([](char b) { return b == '\n'; }) == '\n') {
            out_.put('\n');
            in_.skip();
        }
    }

    // Copies the line up to where field o_.field begins; false where the line
    // ends first. Blanks before a field are not part of it, nor before a
    // whole line's conversion.
    bool reach_field()
    {
        if (o_.field == 0) {
            copy_until([](char b) { return !is_blank(b); });
            return true;
        }
        if (o_.delimiter >= 0) {
            const char delimiter = static_cast<char>(o_.delimiter);
            for (std::uint64_t k = 1; k < o_.field; ++k) {
                if (copy_until([delimiter](char b) { return b == delimiter || b == '\n'; }) != o_.delimiter)
                    return false;
                out_.put(delimiter);
                in_.skip();
            }
            return true;
        }
        for (std::uint64_t k = 1;; ++k) {
            const int c = copy_until([](char b) { return !is_blank(b); });
            if (c == end_of_input || c == '\n')
                return false;
            if (k == o_.field)
                return true;
            if (const int e = copy_until([](char b) { return is_blank(b) || b == '\n'; }); !is_blank(static_cast<char>(e)))
                return false;
        }
    }

    // The conversion in a field: a whole line's without the blanks after it,
    // which are written back after its result as they came.
    std::size_t conversion_size(std::string_view field) const
    {
        std::size_t n = field.size();
        while (o_.field == 0 && n > 0 && is_blank(field[n - 1]))
            --n;
        return n;
    }

    // The line most often met: whole in the buffer, LF and all, so that it is
    // taken in place, each run of it written in one copy, and written only
    // once its conversion is made. False, taking nothing, for any other.
    bool filter_buffered_line(std::uint64_t line, outcome& result)
    {
        const std::string_view buffered = in_.buffered();
        const char* const start = buffered.data();
        const auto* const newline = static_cast<const char*>(std::memchr(start, '\n', buffered.size()));
        if (!newline)
            return false;
        const char* from = start;
        const char* to = newline;
        bool found = true;
        if (o_.field == 0) {
            while (from < newline && is_blank(*from))
                ++from;
        } else if (o_.delimiter >= 0) {
            // Fields are short: eight bytes a step find their ends sooner
            // than memchr, made for long runs.
            const char delimiter = static_cast<char>(o_.delimiter);
            for (std::uint64_t k = 1; k < o_.field && found; ++k) {
                from = words::find_byte(from, newline, delimiter);
                found = from < newline;
                from += found;
            }
            to = words::find_byte(from, newline, delimiter);
        } else if (o_.field > 0) {
            const char* p = start;
            for (std::uint64_t k = 1;; ++k) {
                while (p < newline && is_blank(*p))
                    ++p;
                from = p;
                while (p < newline && !is_blank(*p))
                    ++p;
                if (k == o_.field)
                    break;
                if (p == newline) {
                    from = p;  // the line ends before the field
                    break;
                }
            }
            to = p;
            found = from < to;
        }
        // A CR before the LF belongs to the line's end, not to the field.
        to -= found && to == newline && to > from && to[-1] == '\r';
        // Blanks and then CR LF are no field either.
        found = found && (to > from || o_.field == 0 || o_.delimiter >= 0);
        const std::string_view whole(start, static_cast<std::size_t>(newline + 1 - start));
        const std::size_t at = static_cast<std::size_t>(from - start), size = static_cast<std::size_t>(to - from);
        const std::string_view field = whole.substr(at, size);
        result = outcome::done;
        if (!found) {
            out_.put(whole);
        } else if (!convert(line, field.substr(0, conversion_size(field)), size > longest_field, result)) {
            if (result == outcome::stopped)
                return true;
            out_.put(whole);
        } else {
            out_.put_from_buffer(whole.substr(0, at));
            conversion_text::put_plain(out_, conversion_);
            out_.put_from_buffer(whole.substr(at + conversion_size(field)));
        }
        in_.consume(whole.size());
        return true;
    }

    // Whether field is a conversion, then left in conversion_; where it is
    // not, says so as the mode asks and sets result.
    bool convert(std::uint64_t line, std::string_view field, bool too_long, outcome& result)
    {
        conversion_ = too_long ? conversion_text::conversion{kind::not_a_conversion}
                               : conversion_text::parse_buffered(field);
        if (conversion_.what == kind::count || conversion_.what == kind::hms)
            return true;
        if (o_.invalid != on_invalid::ignore)
            messages::wrong_line(err_, conversion_.what == kind::too_large ? messages::wrong::too_large : messages::wrong::not_a_conversion,
                                 line, o_.field, field.substr(0, messages::most_shown + 1), too_long);
        result = o_.invalid == on_invalid::abort  ? outcome::stopped
                 : o_.invalid == on_invalid::fail ? outcome::failed
                                                  : outcome::done;
        return false;
    }

    // Any line, taken as it comes, in pieces where it crosses the end of the
    // buffer, so that no line is too long for the memory the filter has.
    outcome filter_streamed_line(std::uint64_t line)
    {
        if (!reach_field()) {
            copy_rest_of_line();
            return outcome::done;
        }
        // The field, kept whole up to longest_field bytes and the one more
        // that may be the CR of a CR LF.
        constexpr std::size_t kept = longest_field + 1;
        std::size_t n = 0;
        int c;
        while ((c = in_.take_while([this, &n](char b) {
                    if (b == '\0' || ends_field(static_cast<unsigned char>(b)) || n == kept)
                        return false;
                    field_[n++] = b;
                    return true;
                })) == '\0' &&
               n < kept) {
            field_[n++] = '\0';
            in_.skip();
        }
        // A CR before the LF belongs to the line's end, not to the field.
        const bool cr = c == '\n' && n > 0 && field_[n - 1] == '\r';
        n -= cr;
        const bool too_long = n > longest_field || (c != end_of_input && !ends_field(c));
        const std::string_view field(field_, n);
        outcome result = outcome::done;
        if (o_.field > 0 && o_.delimiter < 0 && n == 0) {
            // Blanks, then the end of the line: there is no such field.
        } else if (const std::size_t size = conversion_size(field); convert(line, field.substr(0, size), too_long, result)) {
            conversion_text::put_plain(out_, conversion_);
            out_.put(field.substr(size));
        } else {
            if (result == outcome::stopped)
                return result;
            out_.put(field);
            if (too_long)
                copy_until([this](char b) { return ends_field(static_cast<unsigned char>(b)); });
        }
        if (cr)
            out_.put('\r');
        copy_rest_of_line();
        return result;
    }

    const options& o_;
    console::reader& in_;
    console::writer& out_;
    console::writer& err_;
    conversion_text::conversion conversion_ = {kind::not_a_conversion};
    char field_[longest_field + 8] = {};  // eight bytes readable after the field
};

}  // namespace

int run(const options& o, const console::streams& s)
{
    // What a filter is given it gives back: a Ctrl+Z too, where the menu's
    // redirected input would end at it.
    s.in.set_ctrl_z_ends(false);
    return line_filter(o, s).run();
}

}  // namespace filter
