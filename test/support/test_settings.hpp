// What the test binary is told of the program it tests: its command and
// its choices, from the binary's arguments.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Takes the settings from the arguments after GoogleTest's own:
// [--encoding=NAME] [--line-end=LF|CRLF] [--features=A,B] [--version=X] [-- program and its arguments]
void take_test_settings(int argc, char** argv);

// The program's command (e.g. build/bin/hmsconv, or wine and an .exe), from the
// test binary's arguments after "--"; empty when none was given.
std::vector<std::string>& program_command();

// Whether that is a Windows program, run through Wine.
bool program_is_windows();

// The encoding the program writes its texts in, from --encoding=NAME; and
// whether it ends its lines with CR LF, from --line-end. Untold, they are
// those of the conversion console this binary links, which the in-process
// tests run: UTF-8 and LF.
std::string& text_encoding();
bool& crlf_line_ends();

// What the program has, from --features=A,B,...: command-line or
// ignores-arguments; posix (a terminal, non-blocking streams, signals, a
// name of the caller's choosing); faults (HMSCONV_FAULT_SHIM works in it);
// memory (its memory can be measured).
std::vector<std::string>& program_features();
bool program_has(std::string_view feature);

// The project's version, from --version=X.
std::string& project_version();

// The name the program is started by, as its messages give it.
std::string program_name();

// A process-level test, which must be in a suite named Process*: fails where
// no program was given (the in-process run), and skips itself where the
// program lacks a feature it needs.
#define REQUIRE_PROGRAM()                                                                      \
    if (program_command().empty())                                                             \
    GTEST_FAIL() << "this test runs the program: put it in a suite named Process*, which "    \
                    "CTest runs against each program"
#define REQUIRE_FEATURE(feature)                                                               \
    REQUIRE_PROGRAM();                                                                         \
    if (!program_has(feature))                                                                 \
    GTEST_SKIP() << "the program under test has no " feature

// The seed of a property test: HMSCONV_TEST_SEED where it is set, to repeat
// a run, else a new one; and the words that say it beside a failure.
std::uint64_t test_seed();
std::string seed_said(std::uint64_t seed);
