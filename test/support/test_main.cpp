#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/test_settings.hpp"

// Usage: hmsconv_tests [gtest flags] [--encoding=NAME] [--line-end=LF|CRLF] [--features=A,B] [--version=X]
//                     [-- program and its arguments]
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    take_test_settings(argc, argv);
    // A missing standard stream would let a test's own files take its number.
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) < 0)
            ::open("/dev/null", O_RDWR);
    // A program that ends before reading all its input must not end the tests.
    std::signal(SIGPIPE, SIG_IGN);
    return RUN_ALL_TESTS();
}
