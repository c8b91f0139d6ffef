#include "console/streams.hpp"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>

#include "console/shown_text.hpp"

namespace console {

std::size_t failure_line(std::string_view name, std::string_view what, int error, char* buf, std::size_t size,
                         line_end end)
{
    // A file's name is at most 255 bytes; only whoever started us can give a
    // longer one (exec -a), and that is cut so that the reason stays whole.
    char shown[4 * longest_program_name];
    std::size_t taken;
    const std::string_view parts[] = {{shown, put_shown(name, longest_program_name, shown, taken)}, ": ", what, ": ",
                                      std::strerror(error)};
    const std::string_view ending = bytes_of(end);
    std::size_t used = 0;
    assert(size >= ending.size());
    for (const std::string_view part : parts) {
        const std::size_t n = std::min(part.size(), size - ending.size() - used);
        std::memcpy(buf + used, part.data(), n);
        used += n;
    }
    std::memcpy(buf + used, ending.data(), ending.size());
    return used + ending.size();
}

void give_up(int error, const failure_rules& rules)
{
    const bool reader_gone = error == EPIPE && rules.reader_gone != 0;
    if (!reader_gone) {
        // The words before the reason: translating them readies strerror.
        const char* const words = rules.translated("cannot write standard output");
        char line[failure_line_size];
        rules.write_error({line, failure_line(program_name(), words, error, line, sizeof line, rules.end)});
    }
    rules.exit(reader_gone ? rules.reader_gone : 2);
}

}  // namespace console
