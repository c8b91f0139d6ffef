# Variants of the program built beside the plain one, each in a build tree of
# its own below this one, and their tests run from here: the same tests under
# the sanitizers, the fuzz harnesses under clang, the menu's program built for
# 32-bit x86 Linux, and the Windows program under Wine. Each variant is built by a test of its own, which its tests need, so
# that building the programs or their package builds none of them; each suite
# is labelled by its variant's name, as what it needs beyond the build
# dependencies is that variant's tools.

cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)

# add_subbuild(name dir [configure arguments...] [TARGETS target...])
function(add_subbuild name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" TARGETS)
  if(arg_TARGETS)
    set(targets --target ${arg_TARGETS})
  endif()
  add_custom_target(${name}
    COMMAND ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${dir} -DHMSCONV_SUBBUILDS=OFF
            -DHMSCONV_WERROR=${HMSCONV_WERROR} ${arg_UNPARSED_ARGUMENTS}
    COMMAND ${CMAKE_COMMAND} --build ${dir} --parallel ${cores} ${targets}
    COMMENT "Building the ${name} variant in ${dir}"
    VERBATIM)
  add_test(NAME build-${name} COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${name})
  set_tests_properties(build-${name} PROPERTIES FIXTURES_SETUP ${name})
endfunction()

function(skip_suite name why)
  message(STATUS "${name} suite skipped: ${why}")
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "${name} suite skipped: ${why}")
  set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped")
  test_traits(${name} 120 ${name})
endfunction()

# AddressSanitizer and UndefinedBehaviorSanitizer, with g++, where its
# libraries exist for this architecture.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS -fsanitize=address,undefined)
set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=address,undefined)
check_cxx_source_compiles("int main() { return 0; }" HMSCONV_HAVE_SANITIZERS)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(HMSCONV_HAVE_SANITIZERS)
  set(sanitized_dir ${CMAKE_BINARY_DIR}/sanitized)
  add_subbuild(sanitized ${sanitized_dir} -DHMSCONV_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
               TARGETS all ${test_programs})
  test_traits(sanitized 1200 COST 85 build-sanitized)
  add_test(NAME console-sanitized COMMAND ${sanitized_dir}/hmsconv_tests --gtest_filter=-Process*)
  add_program_test(program-sanitized ${sanitized_dir}/hmsconv_tests PROGRAM posix:hmsconv SANITIZED
                   COMMAND ${sanitized_dir}/bin/hmsconv)
  add_program_test(program-cp932-sanitized ${sanitized_dir}/hmsconv_tests PROGRAM posix:hmsconv-cp932 SANITIZED
                   COMMAND ${sanitized_dir}/bin/hmsconv-cp932)
  foreach(harness reader menu)
    add_test(NAME ${harness}-corpus-sanitized
      COMMAND ${sanitized_dir}/${harness}_replay ${CMAKE_SOURCE_DIR}/fuzz/corpus/${harness})
  endforeach()
  set_tests_properties(console-sanitized program-sanitized program-cp932-sanitized reader-corpus-sanitized
                       menu-corpus-sanitized PROPERTIES FIXTURES_REQUIRED sanitized)
  test_traits(sanitized 300 console-sanitized program-cp932-sanitized reader-corpus-sanitized
              menu-corpus-sanitized)
  test_traits(sanitized 300 COST 10 program-sanitized)
else()
  skip_suite(sanitized "g++ has no AddressSanitizer or UndefinedBehaviorSanitizer here")
endif()

# libFuzzer, with clang; the harnesses replay their corpus here and are run
# for longer by hand or in CI.
find_program(CLANGXX NAMES clang++-14 clang++)
if(CLANGXX)
  set(fuzz_dir ${CMAKE_BINARY_DIR}/fuzz)
  add_subbuild(fuzz ${fuzz_dir} -DHMSCONV_FUZZ=ON -DHMSCONV_TESTS=OFF -DCMAKE_CXX_COMPILER=${CLANGXX}
               -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  test_traits(fuzz 1200 COST 7 build-fuzz)
  foreach(harness reader menu)
    add_test(NAME ${harness}-corpus-fuzzer
      COMMAND ${fuzz_dir}/${harness}_fuzz -runs=0 ${CMAKE_SOURCE_DIR}/fuzz/corpus/${harness})
    set_tests_properties(${harness}-corpus-fuzzer PROPERTIES FIXTURES_REQUIRED fuzz)
    test_traits(fuzz 120 ${harness}-corpus-fuzzer)
  endforeach()
else()
  skip_suite(fuzz "it needs clang++ with libFuzzer")
endif()

# The menu's program for 32-bit x86 Linux, with g++ -m32: hmsconv.exe's word
# width, where valgrind counts its instructions (the instructions test holds
# them beside the 64-bit program's) and the process tests run natively.
set(CMAKE_REQUIRED_FLAGS -m32)
set(CMAKE_REQUIRED_LINK_OPTIONS -m32)
check_cxx_source_compiles("#include <string_view>\nint main() { return std::string_view(\"i686\").size() == 4 ? 0 : 1; }"
                          HMSCONV_HAVE_M32)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(HMSCONV_HAVE_M32)
  set(i686_dir ${CMAKE_BINARY_DIR}/i686)
  set(i686_program ${i686_dir}/bin/hmsconv-cp932)
  add_subbuild(i686 ${i686_dir} --toolchain ${CMAKE_SOURCE_DIR}/cmake/linux-i686.cmake -DHMSCONV_TESTS=OFF
               TARGETS hmsconv-cp932)
  test_traits(i686 1200 COST 10 build-i686)
  add_program_test(program-cp932-i686 hmsconv_tests PROGRAM posix:hmsconv-cp932 NO_FAULTS
                   COMMAND ${i686_program})
  set_tests_properties(program-cp932-i686 PROPERTIES FIXTURES_REQUIRED "i686;test-programs")
  test_traits(i686 120 COST 15 program-cp932-i686)
else()
  skip_suite(i686 "it needs g++ -m32: apt-get install g++-multilib")
endif()

# The Windows program, under Wine; its resources are read back by a Python script.
find_program(MINGW_CXX i686-w64-mingw32-g++-posix)
find_program(WINE wine)
find_program(WINESERVER wineserver)
if(MINGW_CXX AND WINE AND WINESERVER)
  set(windows_dir ${CMAKE_BINARY_DIR}/windows)
  add_subbuild(windows ${windows_dir} --toolchain ${CMAKE_SOURCE_DIR}/cmake/mingw-i686.cmake)
  test_traits(windows 1200 COST 15 build-windows)
  set(wine_env WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix WINEDEBUG=-all WINESERVER=${WINESERVER} WINE=${WINE})
  add_test(NAME wine-start COMMAND sh ${CMAKE_SOURCE_DIR}/tools/wine-server start)
  add_test(NAME wine-stop COMMAND sh ${CMAKE_SOURCE_DIR}/tools/wine-server stop)
  add_program_test(program-windows hmsconv_tests PROGRAM windows:hmsconv COMMAND ${WINE} ${windows_dir}/hmsconv.exe)
  program_facts(windows:hmsconv)
  add_test(NAME resources-windows
    COMMAND ${python} ${CMAKE_SOURCE_DIR}/tools/pe_resources_test.py ${windows_dir}/hmsconv.exe ${record_version}
            "秒数と時:分:秒の換算")
  # The command line's program: the menu's suites and the arguments' table as
  # for every program (the other command-line suites write their LFs as
  # hmsconv's, so cli_test.py holds the same behaviours in CR LF), its own
  # table, its resources, and its console in code pages 932 and 65001.
  add_program_test(program-windows-cli hmsconv_tests PROGRAM windows:hmsconv-cli
                   ONLY ProcessMenu*:ProcessTerminal*:ProcessCommandLine.ConvertsItsArguments:ProcessCommandLine.OnlyTheArgumentsAsk
                   COMMAND ${WINE} ${windows_dir}/hmsconv-cli.exe)
  add_test(NAME cli-windows
    COMMAND ${python} ${CMAKE_SOURCE_DIR}/tools/cli_test.py ${WINE} ${windows_dir}/hmsconv-cli.exe ${PROJECT_VERSION})
  program_facts(windows:hmsconv-cli)
  add_test(NAME resources-windows-cli
    COMMAND ${python} ${CMAKE_SOURCE_DIR}/tools/pe_resources_test.py ${windows_dir}/hmsconv-cli.exe ${record_version}
            "秒数と時:分:秒の換算 (コマンド ライン)")
  add_test(NAME console-windows-cli
    COMMAND ${python} ${CMAKE_SOURCE_DIR}/tools/wine_console_test.py ${WINE} ${windows_dir}/hmsconv-cli.exe --cli)
  set_tests_properties(program-windows-cli PROPERTIES FIXTURES_REQUIRED "wine;windows;test-programs"
                       ENVIRONMENT "${wine_env}")
  set_tests_properties(cli-windows PROPERTIES FIXTURES_REQUIRED "wine;windows" ENVIRONMENT "${wine_env}")
  set_tests_properties(resources-windows-cli PROPERTIES FIXTURES_REQUIRED windows)
  set_tests_properties(console-windows-cli PROPERTIES FIXTURES_REQUIRED "wine;windows" ENVIRONMENT "${wine_env}")
  test_traits(windows 300 program-windows-cli cli-windows resources-windows-cli)
  test_traits(windows 300 COST 30 console-windows-cli)
  set_tests_properties(wine-start PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${wine_env}")
  set_tests_properties(wine-stop PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${wine_env}")
  # It runs the in-process tests' binary, against the program under Wine.
  set_tests_properties(program-windows PROPERTIES FIXTURES_REQUIRED "wine;windows;test-programs"
                       ENVIRONMENT "${wine_env}")
  set_tests_properties(resources-windows PROPERTIES FIXTURES_REQUIRED windows)
  add_test(NAME console-windows
    COMMAND ${python} ${CMAKE_SOURCE_DIR}/tools/wine_console_test.py ${WINE} ${windows_dir}/hmsconv.exe)
  set_tests_properties(console-windows PROPERTIES FIXTURES_REQUIRED "wine;windows" ENVIRONMENT "${wine_env}")
  # The console suites share one Wine prefix of their own, which each starts
  # afresh: one at a time.
  set_tests_properties(console-windows console-windows-cli PROPERTIES RESOURCE_LOCK wine-console)
  test_traits(windows 300 COST 15 wine-start)
  test_traits(windows 300 wine-stop program-windows resources-windows)
  test_traits(windows 300 COST 15 console-windows)
  # The release command's artifacts as their users meet them, the zip's
  # program under Wine, its texts' encoding and line end as made here.
  program_facts(windows:hmsconv)
  add_test(NAME release COMMAND ${python} ${CMAKE_SOURCE_DIR}/tools/release_test.py ${CMAKE_SOURCE_DIR}
           ${CMAKE_BINARY_DIR}/release-test ${PROJECT_VERSION} $<TARGET_FILE:hmsconv_tests> ${texts} ${line_end}
           ${WINE})
  set_tests_properties(release PROPERTIES FIXTURES_REQUIRED "wine;test-programs" ENVIRONMENT "${wine_env}")
  test_traits(release 1200 COST 65 release)
else()
  skip_suite(windows "it needs i686-w64-mingw32-g++-posix, wine and wineserver")
endif()
