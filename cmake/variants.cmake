# What makes each program, said once, in the one call that makes it: the
# encoding and the line end of its texts, its front (the menu alone, or the
# command line with the menu behind it), and the platform whose console
# streams it runs on. From those its tests are told what it has.
#
#   hmsconv         UTF-8, LF, command line    the program for Linux
#   hmsconv-cp932   CP932, CR LF, menu          the same bytes as hmsconv.exe
#   hmsconv.exe     CP932, CR LF, menu          the Windows program
#   hmsconv-cli.exe UTF-8, CR LF, command line  the command line on Windows
#
# Clang cannot write texts in code page 932: a clang build (the fuzzers) keeps
# them UTF-8 with the program's line ends.

if(WIN32)
  set(platform windows)
else()
  set(platform posix)
endif()

# The menu with its texts in encoding, their lines ending in line_end (CRLF or
# LF), as the library ${encoding}_${line_end}_menu, named in ${menu}.
function(add_menu encoding line_end)
  string(TOLOWER ${encoding}_${line_end}_menu name)
  string(REPLACE "-" "" name ${name})
  set(menu ${name} PARENT_SCOPE)
  if(TARGET ${name})
    return()
  endif()
  add_library(${name} STATIC src/menu/menu.cpp)
  target_link_libraries(${name} PUBLIC console)
  if(line_end STREQUAL "CRLF")
    target_compile_definitions(${name} PRIVATE HMSCONV_CRLF=1)
  elseif(line_end STREQUAL "LF")
    target_compile_definitions(${name} PRIVATE HMSCONV_CRLF=0)
  else()
    message(FATAL_ERROR "a line end is CRLF or LF, not ${line_end}")
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -finput-charset=UTF-8 -fexec-charset=${encoding})
  elseif(NOT encoding STREQUAL "UTF-8" AND NOT HMSCONV_FUZZ)
    message(FATAL_ERROR "hmsconv needs g++, whose -fexec-charset writes texts in ${encoding}")
  endif()
endfunction()

# The front's own texts (help, results, messages) end their lines as the
# texts of the program it is made into: one line end a build.
function(set_front_line_end line_end)
  get_property(set TARGET front PROPERTY hmsconv_line_end)
  if(set AND NOT set STREQUAL line_end)
    message(FATAL_ERROR "the front's lines end in ${set} here, not ${line_end}: one line end a build")
  endif()
  if(NOT set)
    set_property(TARGET front PROPERTY hmsconv_line_end ${line_end})
    if(line_end STREQUAL "CRLF")
      target_compile_definitions(front PRIVATE HMSCONV_CRLF=1)
    else()
      target_compile_definitions(front PRIVATE HMSCONV_CRLF=0)
    endif()
  endif()
endfunction()

# add_hmsconv_program(name TEXTS encoding LINE_END CRLF|LF FRONT menu|command-line PLATFORM posix|windows
#                     [DESCRIPTION text] [RECORD_VERSION a.b.c.d])
# Makes the program where this build is for its platform, and in every build
# keeps its choices, which program_facts(PLATFORM:name) gives back to the
# tests of it. A Windows program's version record describes it by
# DESCRIPTION and gives RECORD_VERSION, the project's unless said.
function(add_hmsconv_program program)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TEXTS;LINE_END;FRONT;PLATFORM;DESCRIPTION;RECORD_VERSION" "")
  if(NOT arg_RECORD_VERSION)
    set(arg_RECORD_VERSION ${PROJECT_VERSION})
  endif()
  set_property(GLOBAL PROPERTY hmsconv_program_${arg_PLATFORM}:${program}
               ${arg_TEXTS} ${arg_LINE_END} ${arg_FRONT} ${arg_RECORD_VERSION})
  if(NOT arg_PLATFORM STREQUAL platform)
    return()
  endif()
  if(arg_FRONT STREQUAL "command-line")
    set_front_line_end(${arg_LINE_END})
  endif()
  # The fuzzers' build makes no program, only the harnesses.
  if(HMSCONV_FUZZ)
    return()
  endif()
  add_menu(${arg_TEXTS} ${arg_LINE_END})
  set(streams standard_streams)
  if(arg_FRONT STREQUAL "command-line" AND WIN32)
    # Its arguments and its console as characters: wmain's, and the console's
    # own calls (see src/platform/windows-cli/).
    add_executable(${program} src/programs/${program}.cpp src/platform/windows-cli/wide_command_line.cpp)
    target_link_libraries(${program} PRIVATE front)
    target_link_options(${program} PRIVATE -municode)
    add_library(standard_streams_cli STATIC src/platform/windows-cli/standard_streams.cpp)
    target_link_libraries(standard_streams_cli PUBLIC console)
    set(streams standard_streams_cli)
  elseif(arg_FRONT STREQUAL "command-line")
    add_executable(${program} src/programs/${program}.cpp)
    target_link_libraries(${program} PRIVATE front)
  elseif(arg_FRONT STREQUAL "menu")
    # hmsconv.exe is hmsconv-cp932 built for Windows: one program, one main.
    add_executable(${program} src/programs/hmsconv-cp932.cpp)
  else()
    message(FATAL_ERROR "a front is menu or command-line, not ${arg_FRONT}")
  endif()
  target_link_libraries(${program} PRIVATE ${menu} ${streams})
  if(WIN32)
    windows_program(${program} "${arg_DESCRIPTION}" ${arg_RECORD_VERSION})
  endif()
  if(NOT WIN32)
    # The build folder is laid out as an installation is, programs in bin/
    # beside share/, so that hmsconv finds its catalogues there too.
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_BINDIR})
  endif()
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

# The version record and manifest of a Windows program: Japanese (0x0411),
# run as its invoker, described by description, of version a.b.c.d.
function(windows_program program description version)
  string(REPLACE "." "," record_version_words ${version})
  set(manifest ${CMAKE_SOURCE_DIR}/src/platform/windows/hmsconv.manifest)
  set(rc ${CMAKE_BINARY_DIR}/${program}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/src/platform/windows/hmsconv.rc.in ${rc} @ONLY)
  target_sources(${program} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${manifest})
  # Static, so that only system DLLs are needed; no link time in the image, so
  # that two builds of one commit are the same to the bit; and, as a console
  # program that keeps to its own files, terminal server aware.
  target_link_options(${program} PRIVATE -static $<$<CONFIG:Release,MinSizeRel>:-s>
                      -Wl,--no-insert-timestamp -Wl,--tsaware)
endfunction()

# The choices of the program PLATFORM:name, as texts, line_end, front and
# record_version.
function(program_facts program)
  get_property(facts GLOBAL PROPERTY hmsconv_program_${program})
  if(NOT facts)
    message(FATAL_ERROR "no such program: ${program}")
  endif()
  list(GET facts 0 value)
  set(texts ${value} PARENT_SCOPE)
  list(GET facts 1 value)
  set(line_end ${value} PARENT_SCOPE)
  list(GET facts 2 value)
  set(front ${value} PARENT_SCOPE)
  list(GET facts 3 value)
  set(record_version ${value} PARENT_SCOPE)
endfunction()

# A CTest entry that runs the process-level tests (the suites named Process*)
# of tests_binary against the program command given after COMMAND, telling
# them how the program's texts are encoded and its lines end, and what it
# has, so that a test that needs what it lacks skips itself and says why.
# PROGRAM is the program as PLATFORM:name (built here or in a subbuild
# alike); ONLY, a GoogleTest filter, runs only the Process tests it names;
# SANITIZED says the
# sanitizers run in it, which a preloaded fault library would have to precede
# and which make its memory no measure of the program's; NO_FAULTS, that it is
# built for another machine than the fault library, which cannot be preloaded
# into it.
function(add_program_test name tests_binary)
  cmake_parse_arguments(PARSE_ARGV 2 arg "SANITIZED;NO_FAULTS" "PROGRAM;ONLY" "COMMAND")
  if(NOT arg_ONLY)
    set(arg_ONLY Process*)
  endif()
  program_facts(${arg_PROGRAM})
  if(front STREQUAL "command-line")
    set(features command-line)
  else()
    set(features ignores-arguments)
  endif()
  set(faults OFF)
  if(arg_PROGRAM MATCHES "^posix:")
    list(APPEND features posix)
    if(NOT arg_SANITIZED)
      list(APPEND features memory)
      if(NOT arg_NO_FAULTS)
        set(faults ON)
        list(APPEND features faults)
      endif()
    endif()
  endif()
  list(JOIN features , features)
  add_test(NAME ${name} COMMAND ${tests_binary} --gtest_filter=${arg_ONLY}
           --encoding=${texts} --line-end=${line_end} --features=${features}
           --version=${PROJECT_VERSION} -- ${arg_COMMAND})
  if(faults)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT HMSCONV_FAULT_SHIM=$<TARGET_FILE:fault_shim>)
  endif()
  if(arg_PROGRAM MATCHES "^posix:")
    use_test_locales(${name})
  endif()
endfunction()
