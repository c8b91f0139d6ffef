# What makes each variant of the program, said once: the encoding and the line
# end of its texts, its front (the main it is built with), and from those what
# its tests are told about it.
#
#   utf8   UTF-8, LF, with the command line   hmsconv, the program for Linux
#   cp932  code page 932, CR LF, menu alone   hmsconv-cp932, and hmsconv.exe
#
# Clang cannot write texts in code page 932: a clang build (the fuzzers) keeps
# them UTF-8 with the variant's line ends.

function(variant_facts variant)
  if(variant STREQUAL "utf8")
    set(facts UTF-8 LF command-line)
  elseif(variant STREQUAL "cp932")
    set(facts CP932 CRLF menu)
  else()
    message(FATAL_ERROR "no such variant: ${variant}")
  endif()
  list(GET facts 0 encoding)
  list(GET facts 1 line_end)
  list(GET facts 2 front)
  set(variant_encoding ${encoding} PARENT_SCOPE)
  set(variant_line_end ${line_end} PARENT_SCOPE)
  set(variant_front ${front} PARENT_SCOPE)
endfunction()

# The conversion console of a variant, as the library ${variant}_console.
function(add_conversion_console variant)
  variant_facts(${variant})
  add_library(${variant}_console STATIC src/conversion_console.cpp)
  target_link_libraries(${variant}_console PUBLIC console_core)
  if(variant_line_end STREQUAL "CRLF")
    target_compile_definitions(${variant}_console PRIVATE HMSCONV_CRLF=1)
  else()
    target_compile_definitions(${variant}_console PRIVATE HMSCONV_CRLF=0)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${variant}_console PRIVATE -finput-charset=UTF-8 -fexec-charset=${variant_encoding})
  elseif(NOT variant_encoding STREQUAL "UTF-8" AND NOT HMSCONV_FUZZ)
    message(FATAL_ERROR "hmsconv needs g++, whose -fexec-charset writes texts in ${variant_encoding}")
  endif()
endfunction()

# The program named program: the variant's conversion console, the main of its
# front and the platform's console streams.
function(add_variant_program variant program)
  variant_facts(${variant})
  add_conversion_console(${variant})
  if(variant_front STREQUAL "command-line")
    add_executable(${program} src/hmsconv_main.cpp src/command_line.cpp src/conversion_text.cpp src/filter.cpp
                src/messages.cpp)
    # Its catalogues are found from where the program lies, as they were
    # installed beside it (see cmake/messages.cmake).
    file(RELATIVE_PATH localedir ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LOCALEDIR})
    target_compile_definitions(${program} PRIVATE HMSCONV_VERSION="${PROJECT_VERSION}"
      HMSCONV_LOCALEDIR="${localedir}" HMSCONV_INSTALLED_LOCALEDIR="${CMAKE_INSTALL_FULL_LOCALEDIR}")
  else()
    add_executable(${program} src/cp932_main.cpp)
  endif()
  if(NOT WIN32)
    # The build folder is laid out as an installation is, programs in bin/
    # beside share/, so that hmsconv finds its catalogues there too.
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_BINDIR})
  endif()
  target_link_libraries(${program} PRIVATE ${variant}_console console)
  if(NOT WIN32 AND NOT HMSCONV_SANITIZE)
    if(HMSCONV_STATIC_RUNTIME)
      # It needs next to nothing of the C++ runtime: linking that in spares
      # every start the loading of its shared library.
      target_link_options(${program} PRIVATE -static-libstdc++ -static-libgcc)
    endif()
    target_link_options(${program} PRIVATE -Wl,--as-needed)
    # The compilers' names in every object are of no use in the program.
    add_custom_command(TARGET ${program} POST_BUILD
      COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:${program}>
      VERBATIM)
  endif()
endfunction()

# A CTest entry that runs the process-level tests (the suites named Process*)
# of tests_binary against the program command given after COMMAND, telling
# them how the variant's texts are encoded and its lines end, and what the
# program has, so that a test that needs what it lacks skips itself and says
# why. PLATFORM is linux or windows; SANITIZED says the sanitizers run in it,
# which a preloaded fault library would have to precede and which make its
# memory no measure of the program's.
function(add_program_test name tests_binary variant)
  cmake_parse_arguments(PARSE_ARGV 3 arg "SANITIZED" "PLATFORM" "COMMAND")
  variant_facts(${variant})
  if(variant_front STREQUAL "command-line")
    set(features command-line)
  else()
    set(features ignores-arguments)
  endif()
  set(faults OFF)
  if(arg_PLATFORM STREQUAL "linux")
    list(APPEND features posix)
    if(NOT arg_SANITIZED)
      set(faults ON)
      list(APPEND features faults memory)
    endif()
  endif()
  list(JOIN features , features)
  add_test(NAME ${name} COMMAND ${tests_binary} --gtest_filter=Process*
           --encoding=${variant_encoding} --line-end=${variant_line_end} --features=${features}
           --version=${PROJECT_VERSION} -- ${arg_COMMAND})
  if(faults)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT HMSCONV_FAULT_SHIM=$<TARGET_FILE:fault_shim>)
  endif()
endfunction()
