#include "front/filter.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "console/shown_text.hpp"
#include "console/streams.hpp"
#include "front/conversion_text.hpp"
#include "front/failure.hpp"
#include "front/messages.hpp"
#include "front/total.hpp"
#include "duration/words.hpp"

namespace filter {
namespace {

using console::end_of_input;

// A field longer than this is taken for no conversion: a conversion is at
// most 56 bytes but for leading zeros. It is what memory a field is given, so
// that a wrong one can be written back as it came. A whole line's blanks
// after its conversion must be kept until its end is met, so they count; the
// blanks before it count too, so that the limit is on the line itself.
constexpr std::size_t longest_field = 4096;

// The longest line of more than one field to convert that is made in the
// writer's buffer held back, to be taken back where a later field is wrong:
// what it makes is no more than a result a byte.
constexpr std::size_t held_line = console::writer::buffer_size / (2 * conversion_text::longest_plain);

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The first blank at or after p and before end, or end, eight bytes a step:
// a blank is a byte below '!', as only the controls are besides, so that
// each word is marked by one test, and a control that is no blank, as few
// are, is stepped past.
const char* find_blank(const char* p, const char* end)
{
    for (;; ++p) {
        p = words::find_marked(p, end, [](std::uint64_t w) { return words::bytes_below(w, '!'); });
        if (p == end || is_blank(*p))
            return p;
    }
}

// How a line is parted into fields, known once for the run, so that the
// walk and the filter are made for each, with no test of it a line.
enum class fields_parted { by_blanks, by_delimiter, not_at_all };

fields_parted parted_of(const options& o)
{
    return o.fields.is_whole_line() ? fields_parted::not_at_all
           : o.delimiter >= 0       ? fields_parted::by_delimiter
                                    : fields_parted::by_blanks;
}

// The rule of fields, once: where in a line the field to convert lies, found
// by one walk over the line's bytes as they come, whole (a line that lies in
// the buffer) or a run at a time (one that crosses its end). Fields are
// separated by runs of blanks, the blanks before the first no part of it, or
// by each delimiter, unless the set is the whole line, the blanks around it
// no part of it. No run given to the walk holds an LF: the line ends at it.
// Past a field it found, it is told so, and looks for the next the set
// converts, or for none where the set has no more.
template <fields_parted parted>
class field_walk {
public:
    // first is the first field the set converts (1 for the whole line),
    // which a run asks once.
    field_walk(const options& o, std::uint64_t first) : o_(o), wanted_(first)
    {
    }

    // The walk as to_field leaves it where it finds the first field the set
    // converts, first, at from in the line that begins at start: so that a
    // line can be handed on from where one way found its field.
    static field_walk found_at(const options& o, std::uint64_t first, const char* start, const char* from)
    {
        field_walk walk(o, first);
        walk.k_ = first;
        walk.found_ = true;
        walk.blanks_from_ = parted == fields_parted::by_blanks ? from : start;
        while (walk.blanks_from_ > start && is_blank(walk.blanks_from_[-1]))
            --walk.blanks_from_;
        walk.blanks_before_ = whole_line_ ? static_cast<std::size_t>(from - start) : 0;
        return walk;
    }

    // Walks the run from p to end before the field the set converts: returns
    // where the field begins, found() then being true, or end, where it
    // begins later if at all. at_line_end says that the line ends at end: a
    // whole line's field is there if it is nowhere before.
    const char* to_field(const char* p, const char* end, bool at_line_end) { return step_to_field<false>(p, end, at_line_end); }
    // The same over the rest of a line that lies whole before its LF at
    // newline, which, no blank, ends each run of blanks with no test of
    // where the line ends.
    const char* to_field_in_line(const char* p, const char* newline) { return step_to_field<true>(p, newline, true); }
    bool found() const { return found_; }

private:
    template <bool lf_at_end>
    const char* step_to_field(const char* p, const char* end, bool at_line_end)
    {
        const auto blanks_end = [end](const char* q) {
            while ((lf_at_end || q < end) && is_blank(*q))
                ++q;
            return q;
        };
        if (wanted_ == 0)
            return end;
        blanks_from_ = p;
        if (whole_line_) {
            const char* const from = p;
            p = blanks_end(p);
            blanks_before_ += static_cast<std::size_t>(p - from);
            found_ = p < end || at_line_end;
            return p;
        }
        if (delimited) {
            // Fields are short: eight bytes a step find their ends sooner
            // than memchr, made for long runs.
            for (;;) {
                if (in_field_) {
                    p = words::find_byte(p, end, static_cast<char>(o_.delimiter));
                    if (p == end)
                        return end;
                    ++p;
                    ++k_;
                    in_field_ = false;
                }
                if (k_ == wanted_) {
                    found_ = true;
                    return p;
                }
                in_field_ = true;
            }
        }
        for (;;) {
            if (in_field_) {
                p = find_blank(p, end);
                if (p == end)
                    return end;
                ++k_;
                in_field_ = false;
                blanks_from_ = p++;  // a blank, as find_blank says
            }
            // A run of blanks is short, most often one: a byte a step.
            p = blanks_end(p);
            if (p == end)
                return end;
            if (k_ == wanted_) {
                found_ = true;
                return p;
            }
            in_field_ = true;
        }
    }

public:

    // The walk is past the field it found: the next to_field goes on from
    // the byte that ends it (or from in it).
    void past_field()
    {
        found_ = false;
        in_field_ = true;
        wanted_ = whole_line_ ? 0 : o_.fields.next_after(k_);
    }
    // The same, then to_field_in_line over the rest of the line.
    const char* next_field(const char* p, const char* newline)
    {
        past_field();
        return to_field_in_line(p, newline);
    }

    // The number of the field found, as a message names it: 0 for the whole
    // line.
    std::uint64_t number() const { return whole_line_ ? 0 : k_; }

    // Of the run walked last, up to at where the walk stopped, the blanks
    // that may be the place of the next field's result: those after the
    // last field passed, or a whole line's before its conversion.
    std::size_t blanks_before(const char* at) const
    {
        return in_field_ || delimited || (whole_line_ && o_.delimiter >= 0) ? 0 : static_cast<std::size_t>(at - blanks_from_);
    }

    // Of the n blanks before the field found, those whose place an aligned
    // result takes: all but the one that parts it from the field before,
    // which stays as it came; none of a run longer than a field, as no more
    // is held where the line comes in pieces.
    std::size_t replaced_blanks(std::uint64_t n) const
    {
        if (n > longest_field)
            return 0;
        return static_cast<std::size_t>(n) - (n > 0 && k_ > 1);
    }

    // Whether a digit can end a field, as a delimiter that is one does.
    bool digits_end_fields() const { return delimited && o_.delimiter >= '0' && o_.delimiter <= '9'; }

    // Whether the field that goes on before p ends at p, in a line whose LF
    // is at newline: at a byte that ends it, or at the CR of that CR LF,
    // which is no part of it. (A whole line's blanks after its conversion
    // are no part of it either, but only taken tells them from the rest.)
    bool ends_at(const char* p, const char* newline) const
    {
        return ends_field(*p) || (*p == '\r' && p + 1 == newline);
    }

    // Whether the rest of a line may be read as a field: where it is the
    // whole line, or where no form can take the delimiter as its own.
    bool reads_past_field() const { return whole_line_ || (delimited && !conversion_text::may_take(static_cast<char>(o_.delimiter))); }

    // Whether a conversion that ends at p, in a line whose LF is at newline,
    // is the field's: where its field ends there, or a whole line's blanks
    // follow it to the end.
    bool ends_conversion_at(const char* p, const char* newline) const
    {
        while (whole_line_ && is_blank(*p))
            ++p;
        return ends_at(p, newline);
    }

    // Whether b ends the field: the LF that ends its line does.
    bool ends_field(char b) const
    {
        if (b == o_.line_end)
            return true;
        if (whole_line_)
            return false;
        return delimited ? b == static_cast<char>(o_.delimiter) : is_blank(b);
    }

    // Where the field that goes on at p ends in the run from p to end: at
    // the first byte that ends it, or at end.
    const char* field_end(const char* p, const char* end) const
    {
        if (whole_line_)
            return end;
        return delimited ? words::find_byte(p, end, static_cast<char>(o_.delimiter)) : find_blank(p, end);
    }

    // Whether a field of size bytes, from where the walk found it, is too
    // long to be a conversion.
    bool too_long(std::size_t size) const { return blanks_before_ + size > longest_field; }

    // The field's bytes as they are read: without the CR of a CR LF that
    // ends the line after them (at_lf: the LF follows them), and, for a whole
    // line, its conversion without the blanks after it, which are written
    // back after its result. Blanks and then CR LF are no field.
    struct field {
        std::string_view bytes;
        std::size_t conversion;  // the bytes of the conversion, from the first
        bool cr, found, too_long;
    };
    field taken(std::string_view bytes, bool at_lf) const
    {
        const bool cr = at_lf && !bytes.empty() && bytes.back() == '\r';
        bytes.remove_suffix(cr);
        // Of a field too long, what follows the bytes a message shows of it
        // may not have been kept: its conversion is sought among those alone,
        // so that the message is the same however the line came.
        const bool longer = too_long(bytes.size());
        std::size_t n = longer ? std::min(bytes.size(), messages::most_looked_at) : bytes.size();
        while (whole_line_ && n > 0 && is_blank(bytes[n - 1]))
            --n;
        return {bytes, n, cr, !bytes.empty() || whole_line_ || delimited, longer};
    }

private:
    const options& o_;
    static constexpr bool whole_line_ = parted == fields_parted::not_at_all;
    static constexpr bool delimited = parted == fields_parted::by_delimiter;
    std::uint64_t blanks_before_ = 0;  // a whole line's, before its field
    const char* blanks_from_ = nullptr;  // where the blanks begin that blanks_before counts, in the last run
    std::uint64_t k_ = 1;  // the field the walk is in
    std::uint64_t wanted_;  // the next field the set converts, 0 for none
    bool in_field_ = false;  // among its bytes (or before its delimiter), not the blanks before it
    bool found_ = false;
};

// What a line does to the run: nothing; a wrong line that makes it fail at
// its end; one that stops it before that line.
enum class outcome { done, failed, stopped };

// Of two fields' outcomes, what the line does.
outcome worse(outcome a, outcome b) { return a > b ? a : b; }

// Where --sum alone sends the lines: nowhere, as the total is all it writes.
class nowhere final : public console::device {
public:
    std::ptrdiff_t read(char*, std::size_t) override { return 0; }
    std::ptrdiff_t write(const char*, std::size_t size) override { return static_cast<std::ptrdiff_t>(size); }
};

template <fields_parted parted>
class line_filter {
    using walk_type = field_walk<parted>;

public:
    // The lines go to s.out, --sum's totals to totals_out.
    line_filter(const options& o, const console::streams& s, console::writer& totals_out)
        : o_(o), in_(s.in), out_(s.out), err_(s.err), totals_out_(totals_out),
          first_wanted_(o.fields.is_whole_line() ? 1 : o.fields.next_after(0)),
          single_(o.fields.is_single()), summing_(o.sum != summing::none),
          aligns_(o.padding != 0 || (o.delimiter < 0 && !o.fields.is_whole_line())),
          padded_anyway_(o.padding != 0 || o.to == conversion_text::form::ja),
          padding_width_(static_cast<std::size_t>(std::abs(o.padding)))
    {
    }

    int run()
    {
        std::uint64_t line = 1;
        for (; line <= o_.header && in_.peek() != end_of_input; ++line)
            copy_rest_of_line();
        const outcome r = filter_lines(line);
        if (r == outcome::stopped)
            return 2;
        if (const int error = in_.error()) {
            messages::cannot_read(err_, error);
            return 2;
        }
        if (summing_)
            put_totals();
        return r == outcome::failed ? 2 : 0;
    }

private:
    // Every line from number line to the end of the input: the common ones
    // a run at a time, each other that lies whole in the buffer in place,
    // one that does not as it comes.
    outcome filter_lines(std::uint64_t line)
    {
        bool failed = false;
        for (;; ++line) {
            common_end end{line};
            if (single_)
                end = filter_common_lines(line);
            else if (!summing_)
                end.line = filter_common_lists(line);
            line = end.line;
            if (in_.peek() == end_of_input)
                break;
            outcome r;
            if (end.from) {
                const char* const start = in_.buffered().data();
                filter_found_field(line, walk_type::found_at(o_, first_wanted_, start, end.from), end.from, end.newline, r);
                out_.shown();
            } else if (filter_buffered_line(line, r)) {
                out_.shown();
            } else {
                r = filter_held_line(line);
            }
            if (r == outcome::stopped)
                return r;
            failed = failed || r == outcome::failed;
        }
        return failed ? outcome::failed : outcome::done;
    }

    // A line as it comes, in pieces, held until it is whole: where a wrong
    // line stops the run, so that no part of a wrong one is written; else so
    // that a message of it comes before any of it, as on a terminal, where a
    // line is shown whole.
    [[gnu::noinline]] outcome filter_held_line(std::uint64_t line)
    {
        out_.hold();
        const outcome r = filter_streamed_line(line);
        if (r == outcome::stopped) {
            out_.drop_held();
            return r;
        }
        out_.release();
        out_.shown();
        return r;
    }

    // Copies the line's bytes as they come, a buffer's run at a time, up to
    // where stop(p, end, at_line_end) says in each run (never past its LF),
    // the last kept(at) of them held back; false where the input ended
    // first.
    template <typename Stop, typename Kept>
    bool copy_until(Stop stop, Kept kept)
    {
        while (in_.peek() != end_of_input) {
            const std::string_view run = in_.buffered();
            const auto* const lf = static_cast<const char*>(std::memchr(run.data(), o_.line_end, run.size()));
            const char* const end = lf ? lf : run.data() + run.size();
            const char* const at = stop(run.data(), end, lf != nullptr);
            const std::size_t n = static_cast<std::size_t>(at - run.data());
            const std::size_t held = kept(at);
            if (n > held) {
                // What was held back is no field's place: it goes out first.
                put_held_blanks(held_blanks_);
                out_.put(run.substr(0, n - held));
            }
            hold_blanks(run.substr(n - held, held));
            in_.consume(n);
            if (n < run.size())
                return true;
        }
        return false;
    }
    template <typename Stop>
    bool copy_until(Stop stop)
    {
        return copy_until(stop, [](const char*) { return std::size_t{0}; });
    }

    // Keeps back blanks whose place a result may take, up to a field's
    // length; past it, writes them all as they came, as the walk then
    // replaces none.
    void hold_blanks(std::string_view blanks)
    {
        pending_blanks_ += blanks.size();
        if (held_blanks_ + blanks.size() <= longest_field) {
            std::memcpy(blanks_ + held_blanks_, blanks.data(), blanks.size());
            held_blanks_ += blanks.size();
            return;
        }
        const std::uint64_t pending = pending_blanks_;
        put_held_blanks(held_blanks_);
        out_.put(blanks);
        pending_blanks_ = pending;
    }
    // Writes the first n blanks held back, and forgets them all.
    void put_held_blanks(std::size_t n)
    {
        out_.put({blanks_, n});
        held_blanks_ = 0;
        pending_blanks_ = 0;
    }

    void copy_rest_of_line()
    {
        if (copy_until([](const char*, const char* end, bool) { return end; })) {
            out_.put(o_.line_end);
            in_.skip();
        } else {
            open_line_ = true;
        }
    }

    // The lines most often met, one after another from number line: whole in
    // the buffer, LF and all, their one field the common text, each taken
    // in place and made in one room. Returns at the first line that is not
    // so, taking nothing of it, which it leaves to the ways below: nothing
    // that they alone need costs these lines a register or a call, some
    // twenty instructions a line where they were one loop. Where that
    // line's field is found but is no common text, it says where. Flattened,
    // so that all it calls is made inline in it however large the rest of
    // the filter grows: left to the compiler, the reading of a number or
    // the making of a result was not, some fifteen instructions a line.
    struct common_end {
        std::uint64_t line;  // the number of the line not taken
        const char* from = nullptr;  // where its field begins, if so
        const char* newline = nullptr;  // where its LF is, if so
    };
    [[gnu::flatten]] common_end filter_common_lines(std::uint64_t line)
    {
        for (;; ++line) {
            const std::string_view buffered = in_.buffered();
            const auto* const newline = static_cast<const char*>(std::memchr(buffered.data(), o_.line_end, buffered.size()));
            if (!newline)
                return {line};
            const char* const start = buffered.data();
            walk_type walk(o_, first_wanted_);
            const char* const from = walk.to_field_in_line(start, newline);
            if (!walk.found() || !reads_quickly(walk, from, newline))
                return {line};
            const char* const to = read_field_quickly(walk, from, newline);
            if (!to)
                return {line, from, newline};
            if (summing_ && !add_to_total(0))
                return {line};
            // put_line, written out: made through it, even inline, the loop
            // costs some ten instructions more a line.
            if (aligns_)
                put_converted<true>(start, placed(walk, from, to), to, newline + 1);
            else
                put_converted<false>(start, {from, {}, 0}, to, newline + 1);
            in_.consume(static_cast<std::size_t>(newline + 1 - start));
            out_.shown();
        }
    }

    // The same for lines of which the set converts more than one field,
    // where no total is kept (a line given back would have its fields added
    // twice): each made in one room of the writer's buffer, with room
    // for a result at each of its bytes. At a field that is no conversion
    // the room is given back unused and the line left to the ways below,
    // which say what is wrong: nothing may be said while the room is made,
    // as a message first writes out what standard output has, which the room
    // lies after. Returns the number of the line not taken. Flattened, as
    // the common lines' loop is, so that all it calls is made inline in it.
    [[gnu::noinline, gnu::flatten]] std::uint64_t filter_common_lists(std::uint64_t line)
    {
        using console::writer;
        const std::size_t room_a_byte = conversion_text::longest_plain + padding_width_ + 1;
        for (;; ++line) {
            const std::string_view buffered = in_.buffered();
            const auto* const newline = static_cast<const char*>(std::memchr(buffered.data(), o_.line_end, buffered.size()));
            if (!newline)
                return line;
            const char* const start = buffered.data();
            const std::size_t size = static_cast<std::size_t>(newline + 1 - start);
            if (size >= held_line || size * room_a_byte + 2 * 16 > writer::buffer_size / 2)
                return line;
            bool taken = true;
            out_.put_made(size * room_a_byte + 2 * 16, [&](char* const begin) {
                char* p = begin;
                const char* written = start;  // the line's bytes before it are made
                walk_type walk(o_, first_wanted_);
                for (const char* from = walk.to_field_in_line(start, newline); walk.found();) {
                    outcome result = outcome::done;
                    const char* const to = convert_in_place<false>(walk, line, from, newline, result);
                    if (result != outcome::done) {
                        taken = false;
                        return begin;
                    }
                    if (to) {
                        const place at = placed(walk, from, to);
                        p = writer::copy_from_buffer(p, {written, static_cast<std::size_t>(at.from - written)});
                        p = make_placed(p, at);
                        written = to;
                    }
                    from = walk.next_field(to ? to : walk.field_end(from, newline), newline);
                }
                return writer::copy_from_buffer(p, {written, static_cast<std::size_t>(newline + 1 - written)});
            });
            if (!taken)
                return line;
            in_.consume(size);
            out_.shown();
        }
    }

    // Any other line that lies whole in the buffer, LF and all (or can be
    // made to), taken in place, each run of it written in one copy, and
    // written only once its conversion is made. False, taking nothing, for
    // any other.
    [[gnu::noinline]] bool filter_buffered_line(std::uint64_t line, outcome& result)
    {
        std::string_view buffered = in_.buffered();
        const auto* newline = static_cast<const char*>(std::memchr(buffered.data(), o_.line_end, buffered.size()));
        if (!newline) [[unlikely]] {
            // A line the buffer can hold is read into it whole, so that it
            // is taken the same way however its input was cut into reads;
            // only a longer one, or a last one with no LF, is taken as it
            // comes.
            newline = in_.fill_through(o_.line_end);
            if (!newline)
                return false;
            buffered = in_.buffered();
        }
        const char* const start = buffered.data();
        result = outcome::done;
        if (!single_)
            return summing_ ? filter_buffered_fields<true>(line, start, newline, result)
                            : filter_buffered_fields<false>(line, start, newline, result);
        walk_type walk(o_, first_wanted_);
        const char* const from = walk.to_field_in_line(start, newline);
        if (walk.found())
            return filter_found_field(line, walk, from, newline, result);
        put_unchanged(start, newline);
        return true;
    }

    // The same line, in which walk found at from the one field the set
    // converts, read the careful way alone: the common lines' loop read it
    // quickly already, or, on the few lines it left (one that crossed the
    // buffer's end, one whose total passes 64 bits), the careful way's own
    // quick read does.
    [[gnu::noinline]] bool filter_found_field(std::uint64_t line, const walk_type& walk, const char* from, const char* newline, outcome& result)
    {
        const char* const start = in_.buffered().data();
        result = outcome::done;
        const char* to = convert_in_place<true, true>(walk, line, from, newline, result);
        if (to && summing_ && !add_to_total(0)) {
            result = worse(result, refuse_total(0, line, walk.number(), from, to));
            to = nullptr;
        }
        if (result == outcome::stopped)
            return true;
        if (to)
            put_line(walk, start, from, to, newline);
        else
            put_unchanged(start, newline);
        return true;
    }

    // The line from start to its LF at newline, taken, its field's
    // conversion from from to to replaced by conversion_'s result.
    void put_line(const walk_type& walk, const char* start, const char* from, const char* to, const char* newline)
    {
        if (aligns_)
            put_converted<true>(start, placed(walk, from, to), to, newline + 1);
        else
            put_converted<false>(start, {from, {}, 0}, to, newline + 1);
        in_.consume(static_cast<std::size_t>(newline + 1 - start));
    }
    // The same line taken as it came.
    void put_unchanged(const char* start, const char* newline)
    {
        out_.put({start, static_cast<std::size_t>(newline + 1 - start)});
        in_.consume(static_cast<std::size_t>(newline + 1 - start));
    }

    // The same line where the set may convert more than one field of it,
    // where it is not made in one room: each run between the fields written
    // as the next is found. Made once for --sum and once without it: a test
    // of summing in its loop, never taken, still costs a line of two fields
    // some thirty instructions.
    template <bool summing>
    [[gnu::noinline, gnu::flatten]] bool filter_buffered_fields(std::uint64_t line, const char* start, const char* newline, outcome& result)
    {
        // Where a wrong field stops the run, none of its line is written: a
        // line so short that all it can make (each byte a result at most)
        // stays in the writer's buffer with room to spare is held while it
        // is made, and taken back; a longer one, as few are, is read whole
        // first. Held in every mode, so that a message of a later field
        // comes before the line, as on a terminal.
        if (o_.invalid == on_invalid::abort && static_cast<std::size_t>(newline - start) >= held_line &&
            !fields_right(line, start, newline)) {
            result = outcome::stopped;
            return true;
        }
        out_.hold();
        walk_type walk(o_, first_wanted_);
        const char* written = start;  // the line's bytes before it are out
        std::size_t rank = 0;  // of the field among those the set converts
        for (const char* from = walk.to_field_in_line(start, newline); walk.found(); ++rank) {
            const char* to = convert_in_place(walk, line, from, newline, result);
            if (summing && to && !add_to_total(rank)) {
                result = worse(result, refuse_total(rank, line, walk.number(), from, to));
                to = nullptr;
            }
            if (result == outcome::stopped) {
                out_.drop_held();
                return true;
            }
            const place at = to ? placed(walk, from, to) : place{};
            const char* const next = walk.next_field(to ? to : walk.field_end(from, newline), newline);
            // The blanks before the next field wait for it, whose result
            // may take their place.
            const char* const until = !walk.found() ? newline + 1 : aligns_ ? next - walk.replaced_blanks(walk.blanks_before(next)) : next;
            if (to) {
                put_converted<true>(written, at, to, until);
                written = until;
            }
            from = next;
        }
        if (written <= newline)
            out_.put({written, static_cast<std::size_t>(newline + 1 - written)});
        out_.release();
        in_.consume(static_cast<std::size_t>(newline + 1 - start));
        return true;
    }

    // Whether every field of the line from start to its LF at newline that
    // the set converts is a conversion (that --sum can total), so that a
    // line stopped at a later field is not written in part; the first wrong
    // one said.
    [[gnu::noinline]] bool fields_right(std::uint64_t line, const char* start, const char* newline)
    {
        walk_type walk(o_, first_wanted_);
        outcome result = outcome::done;
        std::size_t rank = 0;
        for (const char* from = walk.to_field_in_line(start, newline); walk.found(); ++rank) {
            const char* const to = convert_in_place(walk, line, from, newline, result);
            if (to && summing_ && !(rank < most_totals && totals_[rank].fits(conversion_)))
                result = refuse_total(rank, line, walk.number(), from, to);
            if (result == outcome::stopped)
                return false;
            from = walk.next_field(to ? to : walk.field_end(from, newline), newline);
        }
        return true;
    }

    // The field that begins at from, in a line whose LF is at newline, into
    // conversion_: returns where its conversion ends, or nullptr where it
    // is none (said as the mode asks, and result set).
    // Made inline wherever it is called, as the compiler would not with
    // three callers, so that the line most often met keeps it in its loop.
    // Where it may not say so (says false), a field that is none sets
    // result to failed and nothing more. quick_tried says that the field
    // was read quickly already, and was none of the forms so read.
    template <bool says = true, bool quick_tried = false>
    [[gnu::always_inline]] const char* convert_in_place(const walk_type& walk, std::uint64_t line, const char* from, const char* newline,
                                 outcome& result)
    {
        // Most often the field is the common text alone, or another form as
        // programs write it: read from where it begins, it is whole where a
        // byte that ends the field follows, with no search for that byte
        // first. A line so long that the field could be too long, as few
        // are, is left to the way that finds its end.
        const bool quick = reads_quickly(walk, from, newline);
        if (quick && !quick_tried) {
            if (const char* const to = read_field_quickly(walk, from, newline))
                return to;
        }
        // Any other field is no such text alone (but a whole line's common
        // text with blanks after it, which the careful way reads too).
        const char* const to = walk.field_end(from, newline);
        const typename walk_type::field f = walk.taken({from, static_cast<std::size_t>(to - from)}, to == newline);
        const reading how = f.too_long ? reading::too_long : quick ? reading::careful : reading::quick_first;
        if (!f.found)
            return nullptr;
        const std::string_view conversion = f.bytes.substr(0, f.conversion);
        if (!read(conversion, how)) {
            result = says ? worse(result, refuse(line, walk.number(), conversion, how)) : outcome::failed;
            return nullptr;
        }
        return from + f.conversion;
    }

    // The field that begins at from, in a line whose LF is at newline, read
    // with no look for its end first (which reads_quickly must allow) into
    // conversion_: where it is the common text, or any other form as
    // programs write it where no form goes on past the byte that ends the
    // field (a call, out of the common text's way). Returns where its
    // conversion ends, or nullptr for any other field, which the careful
    // way must read, and judge.
    [[gnu::always_inline]] const char* read_field_quickly(const walk_type& walk, const char* from, const char* newline)
    {
        const auto at_end = [&walk, newline](const char* p) { return walk.ends_at(p, newline); };
        // Another form after the first number is read on from it.
        const auto rest = [&walk, newline](const char* p, std::int32_t first, conversion_text::conversion& c) -> const char* {
            if (!walk.reads_past_field())
                return nullptr;
            const char* const to = conversion_text::read_rest_quickly(p, newline, newline + 8, first, c);
            return to && walk.ends_conversion_at(to, newline) ? to : nullptr;
        };
        const char* const to = conversion_text::parse_common(from, newline, at_end, conversion_, rest);
        if (!to) [[unlikely]]
            return read_other_form_quickly(walk, from, newline);
        return to;
    }
    // The same for any form but the common text.
    [[gnu::always_inline]] const char* read_other_form_quickly(const walk_type& walk, const char* from, const char* newline)
    {
        if (!walk.reads_past_field())
            return nullptr;
        const char* const to = conversion_text::read_quickly(from, newline, newline + 8, conversion_);
        return to && walk.ends_conversion_at(to, newline) ? to : nullptr;
    }

    // Whether the field that begins at from, in a line whose LF is at
    // newline, may be read with no look for its end first: not where a digit
    // can end a field, nor in a line so long that the field could be too
    // long, as few are.
    static bool reads_quickly(const walk_type& walk, const char* from, const char* newline)
    {
        return !walk.digits_end_fields() && !walk.too_long(static_cast<std::size_t>(newline - from));
    }

    // Where a result goes: in the place of the field's conversion, as it
    // came, and of the blanks before it that an aligned one takes.
    struct place {
        const char* from = nullptr;  // the first byte replaced
        std::string_view field;  // the conversion as it came
        std::size_t blanks = 0;  // replaced before it
    };
    // The most spaces a result is padded with in its place: no room more
    // than that is asked, as a line held back is written out early where
    // the room it asks for is not left.
    std::size_t most_padding(const place& at) const
    {
        return aligns_ ? at.blanks + at.field.size() + padding_width_ : 0;
    }
    place placed(const walk_type& walk, const char* from, const char* to) const
    {
        const std::size_t blanks = aligns_ ? walk.replaced_blanks(walk.blanks_before(from)) : 0;
        return {from - blanks, {from, static_cast<std::size_t>(to - from)}, blanks};
    }

    // The spaces that pad the result from p to end in its place: to the
    // columns --padding asks, or to the field's own with the blanks before
    // it, where blanks separate fields (a result is never cut).
    std::size_t padding(const place& at, const char* p, const char* end) const
    {
        const std::size_t size = static_cast<std::size_t>(end - p);
        const std::size_t result = o_.to == conversion_text::form::ja ? console::columns({p, size}) : size;
        std::size_t width = padding_width_;
        if (width == 0) {
            if (fills_its_place(at, static_cast<std::ptrdiff_t>(result)))
                return 0;
            width = at.blanks + console::columns(at.field);
        }
        return width > result ? width - result : 0;
    }

    // Whether a result of size columns (or of size bytes, but in Japanese)
    // needs no padding where blanks separate fields: no text is wider in
    // columns than in bytes, so that most results, as wide as their field
    // or wider, are told without the field's columns or a call.
    bool fills_its_place(const place& at, std::ptrdiff_t size) const
    {
        return !padded_anyway_ && static_cast<std::size_t>(size) >= at.blanks + at.field.size();
    }

    // conversion_'s result made at p, padded in its place where results
    // are and may_pad does not say that it is not; returns its end. Room
    // for it is longest_plain and most_padding(at).
    template <bool may_pad = true>
    char* make_placed(char* p, const place& at) const
    {
        char* const end = conversion_text::make_plain(p, conversion_, o_.to);
        return may_pad && aligns_ && !fills_its_place(at, end - p) ? padded(p, end, at) : end;
    }
    // The result from p to end padded in its place. Kept out of the line's
    // way, which the compiler would otherwise no longer make in one body.
    [[gnu::noinline]] char* padded(char* p, char* end, const place& at) const
    {
        const std::size_t pad = padding(at, p, end);
        if (pad == 0)
            return end;
        if (o_.padding < 0)
            return std::fill_n(end, pad, ' ');
        std::memmove(p + pad, p, static_cast<std::size_t>(end - p));
        std::fill_n(p, pad, ' ');
        return end + pad;
    }

    // The bytes from start to until, those from at.from to to replaced by
    // conversion_'s result: made at once in the writer's buffer where it
    // fits there with what the copies write over, as all but the longest
    // lines do.
    template <bool may_pad>
    [[gnu::always_inline]] void put_converted(const char* start, const place& at, const char* to, const char* until)
    {
        using console::writer;
        const std::string_view before(start, static_cast<std::size_t>(at.from - start));
        const std::string_view after(to, static_cast<std::size_t>(until - to));
        constexpr std::size_t around = 2 * 16 + conversion_text::longest_plain;
        const std::size_t padded = may_pad ? most_padding(at) : 0;
        if (before.size() + after.size() + padded <= writer::buffer_size - around) {
            out_.put_made(before.size() + after.size() + padded + around, [&](char* p) {
                p = writer::copy_from_buffer(p, before);
                p = make_placed<may_pad>(p, at);
                return writer::copy_from_buffer(p, after);
            });
        } else {
            out_.put(before);
            put_placed(at);
            out_.put(after);
        }
    }

    [[gnu::noinline]] void put_placed(const place& at)
    {
        out_.put_made(conversion_text::longest_plain + most_padding(at), [&](char* p) { return make_placed(p, at); });
    }

    // How a field is read: the common text a word at a time first; the
    // careful way alone, where the quick read failed already; or not at all,
    // one too long for any conversion.
    enum class reading { quick_first, careful, too_long };

    // Whether field is a conversion, read as how says into conversion_.
    bool read(std::string_view field, reading how)
    {
        if (how == reading::too_long)
            conversion_ = {.wrong = failure::kind::not_a_conversion};
        else if (how == reading::careful)
            conversion_ = conversion_text::parse_padded(field);
        else
            conversion_text::parse_buffered(field, conversion_);
        return conversion_text::is_conversion(conversion_);
    }

    // What the mode does with field number field of line number line, in
    // which read found no conversion: says why, where it says anything.
    outcome refuse(std::uint64_t line, std::uint64_t field_number, std::string_view field, reading how)
    {
        if (o_.invalid != on_invalid::ignore)
            messages::wrong_line(err_, conversion_.wrong, line, field_number,
                                 field.substr(0, messages::most_looked_at), how == reading::too_long);
        return o_.invalid == on_invalid::abort  ? outcome::stopped
               : o_.invalid == on_invalid::fail ? outcome::failed
                                                : outcome::done;
    }

    // Any line, taken as it comes, in pieces where it crosses the end of the
    // buffer, so that no line is too long for the memory the filter has.
    outcome filter_streamed_line(std::uint64_t line)
    {
        walk_type walk(o_, first_wanted_);
        outcome result = outcome::done;
        for (std::size_t rank = 0; copy_to_field(walk); ++rank) {
            const outcome r = put_streamed_field(line, rank, walk, keep_field(walk));
            if (r == outcome::stopped)
                return r;
            result = worse(result, r);
            walk.past_field();
        }
        copy_rest_of_line();
        return result;
    }

    // Copies the line up to the field that walk looks for; whether it is
    // there.
    bool copy_to_field(walk_type& walk)
    {
        const bool lf_met = copy_until(
            [&walk](const char* p, const char* end, bool at_line_end) {
                p = walk.to_field(p, end, at_line_end);
                // Where the line ends before the field, the walk stops at its LF.
                return walk.found() || !at_line_end ? p : end;
            },
            [this, &walk](const char* at) {
                return aligns_ ? walk.blanks_before(at) : 0;
            });
        if (!lf_met) {
            // The end of the input ends the last line as an LF would.
            const char* const at = in_.buffered().data();
            walk.to_field(at, at, true);
        }
        if (!walk.found())
            put_held_blanks(held_blanks_);
        return walk.found();
    }

    // Takes the field that begins here into field_, whole up to
    // longest_field bytes and the one more that may be the CR of a CR LF, or
    // that makes it too long; ended where its end was met.
    typename walk_type::field keep_field(const walk_type& walk)
    {
        constexpr std::size_t kept = longest_field + 1;
        std::size_t n = 0;
        bool ended = false, at_line_end = false;
        while (!ended && n < kept && in_.peek() != end_of_input) {
            const std::string_view run = in_.buffered();
            const auto* const lf = static_cast<const char*>(std::memchr(run.data(), o_.line_end, run.size()));
            const char* const end = lf ? lf : run.data() + run.size();
            const char* const to = walk.field_end(run.data(), end);
            const std::size_t size = std::min(static_cast<std::size_t>(to - run.data()), kept - n);
            std::memcpy(field_ + n, run.data(), size);
            n += size;
            in_.consume(size);
            ended = run.data() + size == to && to < run.data() + run.size();
            at_line_end = ended && to == lf;
        }
        // Full: the last byte kept is a CR LF's where the LF comes next.
        if (!ended && in_.peek() == static_cast<unsigned char>(o_.line_end))
            at_line_end = true;
        return walk.taken({field_, n}, at_line_end);
    }

    // Writes the field f that keep_field took, of line number line, of that
    // rank among those the set converts: converted, or as it came (and the
    // rest of one too long) where the mode goes on past a wrong one; then
    // the CR of its CR LF.
    outcome put_streamed_field(std::uint64_t line, std::size_t rank, const walk_type& walk,
                               const typename walk_type::field& f)
    {
        const std::string_view conversion = f.bytes.substr(0, f.conversion);
        const reading how = f.too_long ? reading::too_long : reading::quick_first;
        outcome result = outcome::done;
        const bool right = f.found && read(conversion, how);
        if (!f.found) {
            // Blanks, then the end of the line: there is no such field.
            put_held_blanks(held_blanks_);
        } else if (right && (!summing_ || add_to_total(rank))) {
            const std::size_t replaced = aligns_ ? walk.replaced_blanks(pending_blanks_) : 0;
            put_held_blanks(held_blanks_ - replaced);
            put_placed({nullptr, conversion, replaced});
            out_.put(f.bytes.substr(f.conversion));
        } else {
            result = right ? refuse_total(rank, line, walk.number(), conversion.data(), conversion.data() + conversion.size())
                           : refuse(line, walk.number(), conversion, how);
            put_held_blanks(held_blanks_);
            if (result == outcome::stopped)
                return result;
            out_.put(f.bytes);
            if (f.too_long)
                copy_until([&walk](const char* p, const char* end, bool) { return walk.field_end(p, end); });
        }
        if (f.cr)
            out_.put('\r');
        return result;
    }

    // Adds conversion_, of the field of that rank among those the set
    // converts in its line (0: the first), to the field's total; false,
    // adding nothing, where it cannot.
    bool add_to_total(std::size_t rank)
    {
        if (rank >= most_totals || !totals_[rank].add(conversion_))
            return false;
        totalled_ = std::max(totalled_, rank + 1);
        return true;
    }

    // conversion_, from from to to in field number field of line number
    // line, of that rank, which --sum cannot total: refused as a wrong
    // field is, so that what the mode does with it is the same.
    [[gnu::noinline]] outcome refuse_total(std::size_t rank, std::uint64_t line, std::uint64_t field, const char* from,
                                           const char* to)
    {
        conversion_.wrong = rank < most_totals ? failure::kind::total_too_large : failure::kind::too_many_totals;
        return refuse(line, field, {from, static_cast<std::size_t>(to - from)}, reading::quick_first);
    }

    // A line end of the totals' line, or of the lines' last where it had
    // none: NUL under -z, else the program's own, as its results end.
    void end_line(console::writer& out)
    {
        if (o_.line_end == '\0') {
            out.put('\0');
            out.shown();
        } else {
            messages::end_line(out);
        }
    }

    // The totals, after the lines, as the last line: the first field's and
    // each after it up to the last that any line gave (at least one),
    // separated as the fields are, by the delimiter or, where runs of blanks
    // separate them, by one blank.
    void put_totals()
    {
        if (open_line_)
            end_line(out_);
        for (std::size_t i = 0; i < totalled_; ++i) {
            if (i > 0)
                totals_out_.put(o_.delimiter >= 0 ? static_cast<char>(o_.delimiter) : ' ');
            totals_out_.put_made(conversion_text::longest_plain,
                                 [&](char* p) { return conversion_text::make_total(p, totals_[i], o_.to); });
        }
        end_line(totals_out_);
    }

    const options& o_;
    console::reader& in_;
    console::writer& out_;
    console::writer& err_;
    console::writer& totals_out_;
    const std::uint64_t first_wanted_;  // the first field the walk looks for
    const bool single_;  // whether the set converts one field a line at most
    const bool summing_;
    const bool aligns_;  // whether a result is padded in its place
    const bool padded_anyway_;  // whether one as long in bytes as its place may be too
    const std::size_t padding_width_;  // the columns --padding asks, 0 for none
    conversion_text::conversion conversion_;
    bool open_line_ = false;  // the lines written end without their line end
    std::size_t totalled_ = 1;  // the totals written
    conversion_text::total totals_[most_totals] = {};  // of each field by its rank
    char field_[longest_field + 8] = {};  // eight bytes readable after the field
    char blanks_[longest_field];  // those before a field, held back until it is read
    std::size_t held_blanks_ = 0;
    std::uint64_t pending_blanks_ = 0;  // since the last field, those held and those written past the most held
};

// The filter made for one way of parting lines: one call of it each, so
// that the compiler makes each inline in its own body, as it would not all
// three in one.
template <fields_parted parted>
[[gnu::noinline]] int run_parted(const options& o, const console::streams& s, console::writer& totals_out)
{
    return line_filter<parted>(o, s, totals_out).run();
}

}  // namespace

int run(const options& o, const console::streams& s)
{
    // What a filter is given it gives back: a Ctrl+Z too, where the menu's
    // redirected input would end at it.
    s.in.set_ctrl_z_ends(false);
    // One call of each way, whichever writer takes the lines, so that the
    // filter is made inline in it: with two it is not, and each line costs
    // some instructions more.
    nowhere none;
    console::writer nowhere_out(none, false, [](int) {});
    console::writer& lines = o.sum == summing::alone ? nowhere_out : s.out;
    const console::streams to_lines = {s.in, lines, s.err};
    switch (parted_of(o)) {
    case fields_parted::by_blanks: return run_parted<fields_parted::by_blanks>(o, to_lines, s.out);
    case fields_parted::by_delimiter: return run_parted<fields_parted::by_delimiter>(o, to_lines, s.out);
    default: return run_parted<fields_parted::not_at_all>(o, to_lines, s.out);
    }
}

}  // namespace filter
