// A compiled catalogue (LANG.mo, as msgfmt writes it) read from its bytes:
// every string a look-up may read is checked to lie whole in them before the
// catalogue is used, and a look-up is a binary search over its originals,
// which msgfmt writes in order, so that no damaged file can lead it astray.
// The file's hash table is never read: nothing in it can be trusted that
// the search does not already know.
#pragma once

#include <cstdint>
#include <string_view>

namespace catalogue {

class compiled {
public:
    // Whether bytes are a whole catalogue, then put in c, which keeps them:
    // a known magic number in either byte order, both tables of strings
    // within the bytes, each string ended by a NUL within them, and the
    // originals in strictly ascending order.
    static bool check(std::string_view bytes, compiled& c);

    // The translation of english (a NUL-terminated string that lies in the
    // bytes), or nullptr where the catalogue has none.
    const char* find(const char* english) const;

private:
    std::uint32_t word(std::uint64_t at) const;
    // The string of entry i of the table at table.
    const char* string(std::uint32_t table, std::uint32_t i) const;

    std::string_view bytes_;
    bool swapped_ = false;
    std::uint32_t count_ = 0, originals_ = 0, translations_ = 0;
};

}  // namespace catalogue
