// Loaded with LD_PRELOAD into the program under test, it makes standard input
// and output misbehave as slow or failing devices do. HMSCONV_FAULTS holds a
// comma-separated list of:
//   read=N       reads of standard input give at most N bytes
//   cut_reads=S  reads of standard input give a random count of bytes, from
//                1 to what was asked, mostly few, drawn from the seed S
//   write=N      writes to standard output take at most N bytes
//   eintr        every other such call fails with EINTR before doing anything
//   eio_after=N  after N reads, every read fails with EIO
//   count        at the end, "N writes" on standard error: the calls made
//                to write standard output
//   count_stderr at the end, "N writes to standard error": the calls made
//                to write it, as a message should leave in one
//   close_eio    closing standard output closes it, then fails with EIO, as
//                a file system that finds the lost write only then
//   malloc_over=N  malloc or calloc of more than N bytes finds no memory
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

struct faults {
    std::size_t read_max = 0, write_max = 0;
    unsigned long long cut_reads = 0;  // the generator's state, where reads are cut
    bool eintr = false;
    long eio_after = -1;
    bool count = false, count_stderr = false;
    bool close_eio = false;
    long malloc_over = -1;
};

long number_after(const char* list, const char* key)
{
    const char* at = std::strstr(list, key);
    return at ? std::strtol(at + std::strlen(key), nullptr, 10) : -1;
}

const faults& configured()
{
    static const faults f = [] {
        faults f;
        if (const char* list = std::getenv("HMSCONV_FAULTS")) {
            if (const long n = number_after(list, "read="); n > 0)
                f.read_max = static_cast<std::size_t>(n);
            if (const char* at = std::strstr(list, "cut_reads="))
                f.cut_reads = std::strtoull(at + std::strlen("cut_reads="), nullptr, 10) | 1;
            if (const long n = number_after(list, "write="); n > 0)
                f.write_max = static_cast<std::size_t>(n);
            f.eintr = std::strstr(list, "eintr") != nullptr;
            f.eio_after = number_after(list, "eio_after=");
            f.count_stderr = std::strstr(list, "count_stderr") != nullptr;
            f.count = !f.count_stderr && std::strstr(list, "count") != nullptr;
            f.close_eio = std::strstr(list, "close_eio") != nullptr;
            f.malloc_over = number_after(list, "malloc_over=");
        }
        return f;
    }();
    return f;
}

bool interrupt_now()
{
    static bool flip = false;
    if (!configured().eintr || (flip = !flip))
        return false;
    errno = EINTR;
    return true;
}

template <typename F>
F next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

using write_function = ssize_t (*)(int, const void*, std::size_t);

// Says how many writes there were as the program exits.
struct write_counter {
    long writes = 0;
    ~write_counter()
    {
        const faults& f = configured();
        if (!f.count && !f.count_stderr)
            return;
        char line[48];
        const int n = std::snprintf(line, sizeof line, f.count ? "%ld writes\n" : "%ld writes to standard error\n", writes);
        next<write_function>("write")(STDERR_FILENO, line, static_cast<std::size_t>(n));
    }
} counter;

}  // namespace

extern "C" ssize_t read(int fd, void* buf, std::size_t size)
{
    static const auto real = next<ssize_t (*)(int, void*, std::size_t)>("read");
    static long reads = 0;
    if (fd != STDIN_FILENO)
        return real(fd, buf, size);
    if (interrupt_now())
        return -1;
    const faults& f = configured();
    if (f.eio_after >= 0 && reads >= f.eio_after) {
        errno = EIO;
        return -1;
    }
    ++reads;
    if (f.cut_reads) {
        // xorshift64: the same seed cuts the same input the same way. Sizes
        // of every order of magnitude, so that cuts fall inside a field as
        // often as across lines.
        static unsigned long long state = f.cut_reads;
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        const std::size_t most = std::size_t{1} << (state % 17);
        size = std::min(size, 1 + static_cast<std::size_t>(state >> 20) % most);
    }
    return real(fd, buf, f.read_max ? std::min(size, f.read_max) : size);
}

extern "C" ssize_t write(int fd, const void* buf, std::size_t size)
{
    static const auto real = next<write_function>("write");
    if (fd == STDERR_FILENO && configured().count_stderr)
        ++counter.writes;
    if (fd != STDOUT_FILENO)
        return real(fd, buf, size);
    counter.writes += configured().count;
    if (interrupt_now())
        return -1;
    const faults& f = configured();
    return real(fd, buf, f.write_max ? std::min(size, f.write_max) : size);
}

extern "C" int close(int fd)
{
    static const auto real = next<int (*)(int)>("close");
    const int result = real(fd);
    if (fd != STDOUT_FILENO || result < 0 || !configured().close_eio)
        return result;
    errno = EIO;
    return -1;
}

// glibc's own malloc and calloc, which the ones below hand on to: looking
// them up with dlsym could itself call them.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);

namespace {

// Whether an allocation of size bytes finds no memory, as malloc_over asks.
bool no_memory_for(std::size_t size)
{
    const long most = configured().malloc_over;
    if (most < 0 || size <= static_cast<std::size_t>(most))
        return false;
    errno = ENOMEM;
    return true;
}

}  // namespace

extern "C" void* malloc(std::size_t size) { return no_memory_for(size) ? nullptr : __libc_malloc(size); }

extern "C" void* calloc(std::size_t count, std::size_t size)
{
    std::size_t bytes;
    if (__builtin_mul_overflow(count, size, &bytes))
        bytes = SIZE_MAX;
    return no_memory_for(bytes) ? nullptr : __libc_calloc(count, size);
}
