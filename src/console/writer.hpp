// Buffered output with the rules of a text-mode console.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "console/device.hpp"
#include "console/digits.hpp"
#include "console/text.hpp"
#include "duration/words.hpp"

namespace console {

// Holds output until its buffer is full, input is awaited or flush is called;
// on a terminal, shows every print at once. The first failed write goes to
// the failure handler; output after it is dropped. Output after hold() is
// kept back from every flush but the one that makes room in a full buffer,
// until release() lets it go or drop_held() takes it back. A writer tied to
// another flushes that one first, as standard error is tied to standard
// output: a message comes after the output before it, on one terminal or in
// one file alike.
class writer {
public:
    using failure_handler = void (*)(int error);
    static constexpr std::size_t buffer_size = 64 * 1024;

    writer(device& dev, bool show_each_print, failure_handler on_failure)
        : dev_(dev), show_each_print_(show_each_print), on_failure_(on_failure)
    {
    }

    // Writes t with its holes filled by values, in order. The text is known
    // here, so each of its runs is a copy of a size known to the compiler,
    // and room for the whole print is made once.
    template <text t, hole_value... I>
    void print(I... values)
    {
        put<t>(values...);
        if (show_each_print_)
            flush();
    }

    // The same, as part of a print that is not yet whole: shown on a
    // terminal only by the next print, write or shown().
    template <text t, hole_value... I>
    void put(I... values)
    {
        used_ = static_cast<std::size_t>(make<t>(room(most_made<t>), values...) - buf_);
    }

    // The most bytes t takes with its holes filled.
    template <text t>
    static constexpr std::size_t most_made = t.size + t.holes_size * digits::most_places;

    // For put_made: t with its holes filled by values, made from p; returns
    // where it ends.
    template <text t, hole_value... I>
    static char* make(char* p, I... values)
    {
        static_assert(sizeof...(I) == t.holes_size, "one value for each hole");
        [&]<std::size_t... i>(std::index_sequence<i...>) {
            ((p = copy(p, t.bytes + t.run_from(i), t.run_to(i) - t.run_from(i)),
              p = digits::put_value(p, values, t.holes[i].width, t.holes[i].zero_padded)),
             ...);
        }(std::make_index_sequence<sizeof...(I)>());
        constexpr std::size_t last = t.holes_size;
        return copy(p, t.bytes + t.run_from(last), t.run_to(last) - t.run_from(last));
    }

    // Writes bytes as they are, with no line end made of their LFs.
    void write(std::string_view bytes)
    {
        put(bytes);
        if (show_each_print_)
            flush();
    }

    // The same, as part of a print that is not yet whole.
    void put(std::string_view bytes)
    {
        if (bytes.size() <= buffer_size - used_) {
            std::memcpy(buf_ + used_, bytes.data(), bytes.size());
            used_ += bytes.size();
        } else {
            put_long(bytes);
        }
    }
    void put(char byte)
    {
        *room(1) = byte;
        ++used_;
    }

    // At most size bytes made in place, as part of a print: make(p) writes
    // them from p and returns where they end.
    template <typename Make>
    void put_made(std::size_t size, Make make)
    {
        used_ = static_cast<std::size_t>(make(room(size)) - buf_);
    }
    // bytes, after which sixteen can be read (as in a reader's buffer), the
    // sixteen bytes after them written over: the few bytes most copies are
    // go in one copy of sixteen, of a size known to the compiler.
    static char* copy_from_buffer(char* p, std::string_view bytes)
    {
        if (bytes.size() <= 16)
            std::memcpy(p, bytes.data(), 16);
        else
            std::memcpy(p, bytes.data(), bytes.size());
        return p + bytes.size();
    }

    // Whether each print is shown as it is made, as on a terminal.
    bool shows_each_print() const { return show_each_print_; }

    // The print made of the puts before is whole: a terminal shows it now.
    void shown()
    {
        if (show_each_print_)
            flush();
    }

    void hold() { held_from_ = used_; }
    void release() { held_from_ = not_held; }
    // Takes back what was put since hold(), where no flush has had to write it.
    void drop_held()
    {
        if (held_from_ != not_held)
            used_ = held_from_;
        release();
    }

    void flush();
    // Output of first goes out before any of this writer's.
    void tie(writer* first) { tie_ = first; }
    // Flushes and closes the device, a failing close counting as a failed
    // write: the last output may be lost there and nowhere before.
    void close();
    // errno of the first failed write, or 0.
    int error() const { return error_; }

private:
    // Where size bytes can be written, after making room if they do not fit.
    char* room(std::size_t size)
    {
        if (size > buffer_size - used_)
            make_room(size);
        return buf_ + used_;
    }
    // Flushes what is not held; where the held output fills the buffer, that too.
    void make_room(std::size_t size);
    void put_long(std::string_view bytes);
    void write_out(std::size_t size);
    // A text's run, of a size known to the compiler, in copies of at most
    // sixteen machine words (64 bytes on i686): g++ makes a longer one a
    // string instruction there (rep movs), slow to start and a step a word,
    // where these are its own moves of words.
    static constexpr std::size_t piece = 16 * words::word_bytes;
    static char* copy(char* p, const char* bytes, std::size_t size)
    {
        for (; size > piece; size -= piece, bytes += piece, p += piece)
            std::memcpy(p, bytes, piece);
        std::memcpy(p, bytes, size);
        return p + size;
    }

    device& dev_;
    bool show_each_print_;
    failure_handler on_failure_;
    writer* tie_ = nullptr;
    int error_ = 0;
    std::size_t used_ = 0;  // at most buffer_size
    static constexpr std::size_t not_held = static_cast<std::size_t>(-1);
    std::size_t held_from_ = not_held;  // at most used_, where held
    char buf_[buffer_size];
};

}  // namespace console
