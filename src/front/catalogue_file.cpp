/*
 * One pass over the raw bytes settles the byte order, the count and the table offsets; look-ups
 * then follow those offsets with no bounds checks of their own. So find relies on an earlier
 * successful check, and on the bytes outliving the object, which holds only a view of them.
 */
#include "front/catalogue_file.hpp"

#include <cstring>

namespace catalogue {
namespace {

constexpr std::uint32_t magic = 0x950412de;
// The magic number, the revision, the count of strings, where the tables of
// originals and of translations begin, the hash table's size and where it
// begins: seven words.
constexpr std::uint64_t header_size = 7 * 4;

}  // namespace

std::uint32_t compiled::word(std::uint64_t at) const
{
    std::uint32_t w;
    // A table may begin at any offset, aligned or not, so the word is copied out rather than read
    // through a cast pointer.
    std::memcpy(&w, bytes_.data() + at, 4);
    return swapped_ ? __builtin_bswap32(w) : w;
}

const char* compiled::string(std::uint32_t table, std::uint32_t i) const
{
    // An entry is a length, then an offset: for a table at 28, entry 2 has its offset at 28 + 16 +
    // 4 = 48.
    return bytes_.data() + word(std::uint64_t{table} + 8 * std::uint64_t{i} + 4);
}

bool compiled::check(std::string_view bytes, compiled& c)
{
    compiled checked;
    checked.bytes_ = bytes;
    if (bytes.size() < header_size)
        return false;
    if (checked.word(0) != magic) {
        checked.swapped_ = true;
        if (checked.word(0) != magic)
            return false;
    }
    // Revisions 0 and 1 hold the same tables; a later major revision may not.
    if (checked.word(4) >> 16 > 1)
        return false;
    checked.count_ = checked.word(8);
    checked.originals_ = checked.word(12);
    checked.translations_ = checked.word(16);
    const std::uint64_t table_size = 8 * std::uint64_t{checked.count_};
    for (const std::uint32_t table : {checked.originals_, checked.translations_}) {
        // The sum is in 64 bits, so a huge count cannot wrap round and pass.
        if (table + table_size > bytes.size())
            return false;
        for (std::uint32_t i = 0; i < checked.count_; ++i) {
            const std::uint64_t entry = table + 8 * std::uint64_t{i};
            const std::uint64_t length = checked.word(entry), at = checked.word(entry + 4);
            // The NUL follows the length: in 100 bytes, a string at 90 of length 10 would need
            // index 100, so equality fails too.
            if (at + length >= bytes.size() || bytes[at + length] != '\0')
                return false;
        }
    }
    for (std::uint32_t i = 1; i < checked.count_; ++i)
        if (std::strcmp(checked.string(checked.originals_, i - 1), checked.string(checked.originals_, i)) >= 0)
            return false;
    // Assigned only here, so a failed check leaves c as it was.
    c = checked;
    return true;
}

const char* compiled::find(const char* english) const
{
    // The candidates are low up to but not including high, so middle stays below count_ and an
    // empty catalogue reads nothing.
    std::uint32_t low = 0, high = count_;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        const int order = std::strcmp(english, string(originals_, middle));
        if (order == 0)
            return string(translations_, middle);
        if (order < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return nullptr;
}

}  // namespace catalogue
