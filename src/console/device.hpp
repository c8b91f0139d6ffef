// Where the console streams' bytes come from and go to.
#pragma once

#include <cstddef>

namespace console {

// Where bytes come from or go to: a file descriptor, or a test's double.
// Both return the count moved (0 from read at the end of input), or -1 with
// errno set.
class device {
public:
    virtual std::ptrdiff_t read(char* buf, std::size_t size) = 0;
    virtual std::ptrdiff_t write(const char* buf, std::size_t size) = 0;
    // Done with the device for good: 0, or -1 with errno set where some file
    // systems report only now that earlier output was lost.
    virtual int close() { return 0; }

protected:
    ~device() = default;
};

}  // namespace console
