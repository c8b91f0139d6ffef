/*
 * Runs the program under test as a child process and collects what it does. run_program handles a
 * whole run: it prepares the descriptors, forks, feeds and drains as needed, then waits and fills
 * the result. dialogue keeps the child open for an exchange in steps. Both set up the child with
 * place and exec_program, and both wait through wait_for, which kills a child that overruns the
 * timeout.
 */
#include "support/process_runner.hpp"

#include <gtest/gtest.h>

#include "support/expected_bytes.hpp"
#include "support/test_settings.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr auto timeout = std::chrono::seconds(30);

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

std::string read_file(int fd)
{
    // The child writes through a duplicate of this descriptor, which shares its file offset, so
    // after a run the offset stands at the end and must go back to 0 first.
    std::string s;
    char buf[65536];
    ::lseek(fd, 0, SEEK_SET);
    for (std::ptrdiff_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        s.append(buf, static_cast<std::size_t>(n));
    return s;
}

int temp_file()
{
    // The name is removed at once; the file itself lives until its last descriptor is closed, so
    // even a crashed test leaves nothing in /tmp.
    char name[] = "/tmp/hmsconv-test-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0)
        fail("mkstemp");
    ::unlink(name);
    return fd;
}

void write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const std::ptrdiff_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A program may exit without reading all its input. With SIGPIPE ignored the write then
        // fails with EPIPE, and the rest is dropped without an error.
        if (n <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// In the child: puts fd at target (or closes target for -1).
void place(int fd, int target)
{
    if (fd < 0)
        ::close(target);
    else if (fd != target)
        ::dup2(fd, target);
}

[[noreturn]] void exec_program(bool ignore_sigpipe = false, const std::vector<std::string>& env = {},
                               const std::vector<std::string>& args = {},
                               const std::optional<std::string>& argv0 = {}, bool no_argv = false)
{
    // Whatever the locale of whoever runs the tests, the program starts in
    // none; a test that wants one says so.
    for (char** e = environ; *e;) {
        const std::string_view entry = *e;
        const std::string name(entry.substr(0, entry.find('=')));
        // unsetenv moves the later entries down into the freed place, so e advances only past an
        // entry that is kept. The test's own variables are put in after this loop and so survive
        // it.
        if (name == "LANG" || name == "LANGUAGE" || name.starts_with("LC_"))
            ::unsetenv(name.c_str());
        else
            ++e;
    }
    for (const auto& e : env)
        ::putenv(const_cast<char*>(e.c_str()));
    // A program that writes without end is stopped long before the disk is full.
    const rlimit most = {256 << 20, 256 << 20};
    ::setrlimit(RLIMIT_FSIZE, &most);
    // The tests ignore SIGPIPE, and an ignored signal stays ignored across exec.
    std::signal(SIGPIPE, ignore_sigpipe ? SIG_IGN : SIG_DFL);
    std::vector<char*> argv;
    std::vector<std::string> command = program_command();
    command.insert(command.end(), args.begin(), args.end());
    // argv holds pointers into command, so they are taken only after the last insert, which could
    // move the strings.
    for (auto& a : command)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Kept apart from argv, so that a test can change the name the program sees, or give it no
    // arguments at all, and the same file is still executed.
    const std::string path = command.front();
    if (argv0)
        argv[0] = const_cast<char*>(argv0->c_str());
    if (no_argv)
        argv.front() = nullptr;
    ::execvp(path.c_str(), argv.data());
    // Reached only when the exec failed; 127 is what a shell reports for a command it cannot find.
    // _exit skips the exit handlers and stdio buffers copied from the test process, which would
    // otherwise run or be written twice.
    _exit(127);
}

// The high-water mark of the process's resident memory so far, in KiB, or 0
// once it has ended or before its exec. Read while it runs: the figure that
// wait reports would count the test's own memory, which the child has until
// its exec, and so would a reading taken before it: the child still bears
// the test's name then.
long peak_of(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return 0;
    const std::string status = read_file(fd);
    ::close(fd);
    // The kernel keeps at most 15 characters of a process name, so the test's own name is cut the
    // same way before comparing.
    static const std::string our_name = "Name:\t" + std::string(program_invocation_short_name).substr(0, 15) + "\n";
    if (status.starts_with(our_name))
        return 0;
    // A process that has ended but is not yet reaped has a status file without this line.
    const std::size_t at = status.find("VmHWM:");
    return at == std::string::npos ? 0 : std::strtol(status.c_str() + at + 6, nullptr, 10);
}

// Waits for pid within the timeout, killing it after.
int wait_for(pid_t pid, bool& timed_out, long* peak_kib = nullptr, double* cpu_seconds = nullptr)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    rusage usage = {};
    for (;;) {
        // The last reading is the one that counts.
        if (const long peak = peak_kib ? peak_of(pid) : 0)
            *peak_kib = peak;
        // With WNOHANG the result is 0 as long as the child runs; anything else ends the loop.
        if (::wait4(pid, &status, WNOHANG, &usage) != 0)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            // SIGKILL cannot be caught, so the blocking wait4 that follows returns soon. It reaps
            // the child and leaves a status that shows the signal.
            timed_out = true;
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (cpu_seconds) {
        const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        *cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }
    return status;
}

// Writes bytes in pieces with a pause before each, when slow.
void feed(int fd, std::string_view bytes, bool slow)
{
    const std::size_t pieces = slow ? 10 : 1;
    // The added 1 rounds up and keeps the step above zero. When slow, 95 bytes go as nine pieces
    // of 10 and one of 5. Empty input writes nothing.
    const std::size_t piece = bytes.size() / pieces + 1;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        if (slow)
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        write_all(fd, bytes.substr(at, piece));
    }
}

// Reads fd to its end, with a pause after each 64 KiB, when slow.
std::string drain(int fd, bool slow)
{
    std::string s;
    char buf[65536];
    for (std::ptrdiff_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        // On Linux, reading a terminal's master fails with EIO once the last slave descriptor is
        // closed, so an error here is the usual end of a terminal's output.
        if (n < 0)
            break;
        s.append(buf, static_cast<std::size_t>(n));
        if (slow)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return s;
}

// A pseudo-terminal: returns its master, and its slave in slave.
int open_terminal(int& slave)
{
    // O_NOCTTY, here and for the slave, keeps the terminal from becoming the test's own
    // controlling terminal.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) < 0 || ::unlockpt(master) < 0)
        fail("posix_openpt");
    slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0)
        fail("open pty");
    termios t;
    ::tcgetattr(slave, &t);
    t.c_oflag &= ~OPOST;  // the program's CR LF as written, not turned into CR CR LF
    // Without this, the input sent would come back mixed into the program's output.
    t.c_lflag &= ~ECHO;
    t.c_cc[VSUSP] = _POSIX_VDISABLE;  // Ctrl+Z reaches the program, as after stty susp undef
    ::tcsetattr(slave, TCSANOW, &t);
    return master;
}

}  // namespace

// Faults of the descriptors, brought about by a preloaded library.
std::vector<std::string> with_faults(const char* faults)
{
    // Meant for run_options::env: the variables are set in the child just before its exec, so the
    // library is loaded into the program and not into the test.
    const char* shim = std::getenv("HMSCONV_FAULT_SHIM");
    return {std::string("LD_PRELOAD=") + (shim ? shim : ""), std::string("HMSCONV_FAULTS=") + faults};
}

run_result run_program(std::string_view input, const run_options& options)
{
    run_result r;
    // Standard output goes to this file unless options.out picks another target; standard error
    // always goes to its file.
    const int out = temp_file(), err = temp_file();
    int in = -1, feeder_end = -1;
    switch (options.in) {
    case stdin_kind::pipe: {
        int p[2];
        if (::pipe(p) < 0)
            fail("pipe");
        in = p[0];
        feeder_end = p[1];
        break;
    }
    case stdin_kind::file:
        in = temp_file();
        write_all(in, input);
        ::lseek(in, 0, SEEK_SET);
        break;
    case stdin_kind::directory:
        in = ::open("/", O_RDONLY | O_DIRECTORY);
        break;
    // in stays -1, which makes place close standard input in the child.
    case stdin_kind::closed:
        break;
    }
    // reader_end is set only for a terminal or a pipe, whose output must be drained during the
    // run. Below, a negative value means that the output is read from the file afterwards.
    int out_target = out, reader_end = -1;
    if (options.out == stdout_kind::terminal) {
        reader_end = open_terminal(out_target);
    } else if (options.out == stdout_kind::pipe) {
        int p[2];
        if (::pipe(p) < 0)
            fail("pipe");
        reader_end = p[0];
        out_target = p[1];
    } else if (options.out == stdout_kind::full)
        out_target = ::open("/dev/full", O_WRONLY);
    else if (options.out == stdout_kind::null)
        out_target = ::open("/dev/null", O_WRONLY);
    else if (options.out == stdout_kind::closed)
        out_target = -1;
    else if (options.out == stdout_kind::broken_pipe) {
        // The read end is closed before the fork, so no process holds it and the program's first
        // write already meets a broken pipe.
        int p[2];
        if (::pipe(p) < 0)
            fail("pipe");
        out_target = p[1];
        ::close(p[0]);
    }

    const pid_t pid = ::fork();
    if (pid < 0)
        fail("fork");
    if (pid == 0) {
        // If the child kept this write end of its own standard input, it would never see the end
        // of that input.
        if (feeder_end >= 0)
            ::close(feeder_end);
        place(in, STDIN_FILENO);
        place(out_target, STDOUT_FILENO);
        place(err, STDERR_FILENO);
        if (reader_end >= 0)
            ::close(reader_end);
        if (options.nonblocking) {
            for (const int fd : {STDIN_FILENO, STDOUT_FILENO})
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
        exec_program(options.ignore_sigpipe, options.env, options.args, options.argv0, options.no_argv);
    }
    pid_t feeder = -1;
    if (feeder_end >= 0) {
        // Input larger than the pipe's capacity blocks its writer until the program reads. A
        // process of its own takes that wait, so the test can go on to drain the output and watch
        // the timeout.
        feeder = ::fork();
        if (feeder == 0) {
            ::close(in);
            feed(feeder_end, input, options.slow_peers);
            for (std::size_t i = 0; i < options.repeat; ++i)
                write_all(feeder_end, options.body);
            write_all(feeder_end, options.tail);
            // Exiting closes the last write end, as the parent closes its copy below, and so gives
            // the program its end of input.
            _exit(0);
        }
        ::close(feeder_end);
    }
    if (in >= 0)
        ::close(in);
    // drain sees the end only when no write end is left open, so the parent gives up its copy. The
    // temporary file stays open, to be read after the run.
    if (out_target >= 0 && out_target != out)
        ::close(out_target);
    // Drained while the program runs: once a pipe or terminal is full, the program would block in
    // its write and run into the timeout.
    std::thread reader;
    if (reader_end >= 0)
        reader = std::thread([&] { r.out = drain(reader_end, options.slow_peers); });

    const int status =
        wait_for(pid, r.timed_out, options.measure_memory ? &r.peak_kib : nullptr, &r.cpu_seconds);
    if (reader.joinable()) {
        // The thread fills r.out, so it must have finished before the result is used.
        reader.join();
        ::close(reader_end);
    }
    // The feeder may still be writing if the program ended early; it is stopped and reaped, so
    // that no process outlives the run.
    if (feeder > 0) {
        ::kill(feeder, SIGKILL);
        ::waitpid(feeder, nullptr, 0);
    }
    if (WIFEXITED(status))
        r.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        r.signal = WTERMSIG(status);
    // For a closed, null, full or broken output nothing was written to the file, so r.out is
    // empty.
    if (reader_end < 0)
        r.out = read_file(out);
    r.err = read_file(err);
    ::close(out);
    ::close(err);
    return r;
}

dialogue::dialogue(kind k)
{
    int in[2], out[2];
    if (k == terminal) {
        int slave;
        const int master = open_terminal(slave);
        // A terminal has one descriptor at each side for both directions, hence the comparisons
        // below that keep it from being closed twice.
        in[0] = out[1] = slave;
        in[1] = out[0] = master;
    } else if (::pipe(in) < 0 || ::pipe(out) < 0) {
        fail("pipe");
    }
    pid_ = ::fork();
    if (pid_ < 0)
        fail("fork");
    if (pid_ == 0) {
        // Only the leader of a new session can take a controlling terminal, so setsid comes first.
        // With one, control characters such as Ctrl+C raise signals in the program.
        if (k == terminal) {
            ::setsid();
            ::ioctl(in[0], TIOCSCTTY, 0);
        }
        ::close(in[1]);
        if (out[0] != in[1])
            ::close(out[0]);
        place(in[0], STDIN_FILENO);
        place(out[1], STDOUT_FILENO);
        exec_program();
    }
    ::close(in[0]);
    if (out[1] != in[0])
        ::close(out[1]);
    to_program_ = in[1];
    // The duplicate gives each direction its own descriptor to close. On a terminal, close_input
    // thus leaves the master open for reading what is still to come.
    from_program_ = k == terminal ? ::dup(out[0]) : out[0];
}

dialogue::~dialogue()
{
    close_input();
    if (from_program_ >= 0)
        ::close(from_program_);
    // After wait, pid_ is -1 and nothing is killed: the number could by then belong to another
    // process.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::string dialogue::receive(std::size_t size)
{
    std::string got;
    // One deadline covers the whole call, not each read. On timeout, end or error the bytes so far
    // are returned, so a caller must expect fewer than size.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.size() < size) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p = {from_program_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buf[4096];
        // Never asks for more than is still wanted, so later output stays unread for the next
        // receive.
        const std::ptrdiff_t n = ::read(from_program_, buf, std::min(sizeof buf, size - got.size()));
        if (n <= 0)
            break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

void dialogue::send(std::string_view bytes) { write_all(to_program_, bytes); }

void dialogue::close_input()
{
    if (to_program_ >= 0)
        ::close(to_program_);
    // Makes a second call harmless, such as the destructor's after a test has closed the input
    // itself.
    to_program_ = -1;
}

int dialogue::wait()
{
    bool timed_out = false;
    const int status = wait_for(pid_, timed_out);
    pid_ = -1;
    // -1 stands for a program ended by a signal, which includes one killed at the timeout.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void expect_run(std::string_view input, const run_options& options, const std::string& output, int status)
{
    const run_result r = run_program(input, options);
    // output is given as UTF-8 with LF and converted here, while input goes to the program byte
    // for byte. A failed check does not stop the ones after it, so one run reports them all.
    EXPECT_TRUE(same_bytes(r.out, encoded(output)));
    EXPECT_EQ(r.status, status);
    EXPECT_EQ(r.err, "");
}
