#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "test_support.hpp"

// Usage: hmsconv_tests [gtest flags] [--encoding=NAME] [--line-end=LF] [--features=A,B] [--version=X]
//                     [-- program and its arguments]
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg.starts_with("--encoding="))
            text_encoding() = arg.substr(arg.find('=') + 1);
        if (arg == "--line-end=LF")
            crlf_line_ends() = false;
        if (arg.starts_with("--version="))
            project_version() = arg.substr(arg.find('=') + 1);
        if (arg.starts_with("--features=")) {
            for (std::string_view rest = arg.substr(arg.find('=') + 1); !rest.empty();) {
                const std::size_t comma = std::min(rest.find(','), rest.size());
                program_features().emplace_back(rest.substr(0, comma));
                rest.remove_prefix(std::min(comma + 1, rest.size()));
            }
        }
        if (arg == "--") {
            program_command().assign(argv + i + 1, argv + argc);
            break;
        }
    }
    // A missing standard stream would let a test's own files take its number.
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) < 0)
            ::open("/dev/null", O_RDWR);
    // A program that ends before reading all its input must not end the tests.
    std::signal(SIGPIPE, SIG_IGN);
    return RUN_ALL_TESTS();
}
