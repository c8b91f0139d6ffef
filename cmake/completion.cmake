# Writes the bash completion from its template, with the options as the
# command line defines them: its table for getopt_long, which options are
# the filter's, and the words that the options of a few words take. The
# completion then cannot offer an option the program has not, or miss one.
# Usage: cmake -DSOURCE=src/front/command_line.cpp -DTEMPLATE=completion/hmsconv.bash.in
#              -DOUTPUT=hmsconv.bash -P completion.cmake
file(READ ${SOURCE} text)

# Each of these fails the build where the source no longer has the shape
# looked for, rather than writing a completion without the options.
function(must_find what found)
  if(NOT found)
    message(FATAL_ERROR "${SOURCE} has no ${what} that ${CMAKE_CURRENT_LIST_FILE} knows: the bash completion "
                        "is made from it")
  endif()
endfunction()

# {"to", required_argument, nullptr, static_cast<int>(option::to)}: the
# option, what it takes and its kind, which the rest of the source names it by.
set(entry "{\"([a-z-]+)\", ([a-z]+)_argument, nullptr, static_cast<int>\\(option::([a-z_]+)\\)}")
string(REGEX MATCH "long_options\\[\\] = {[^;]*}" table "${text}")
string(REGEX MATCHALL "${entry}" entries "${table}")
must_find("long_options table" "${entries}")
set(offered)
foreach(e IN LISTS entries)
  string(REGEX MATCH "${entry}" e "${e}")
  set(name --${CMAKE_MATCH_1})
  set(option_${CMAKE_MATCH_3} ${name})
  if(CMAKE_MATCH_2 STREQUAL "no")
    list(APPEND offered ${name})
  elseif(CMAKE_MATCH_2 STREQUAL "required")
    list(APPEND offered ${name}=)
  else()
    list(APPEND offered ${name} ${name}=)
  endif()
endforeach()
list(JOIN offered " " OPTIONS)

string(REGEX MATCH "bool is_filter_option\\(option k\\)[ \n]*{[ \n]*return [^;]*;" test "${text}")
string(REGEX MATCHALL "option::[a-z_]+" kinds "${test}")
must_find("is_filter_option" "${kinds}")
set(FILTER_OPTIONS)
foreach(k IN LISTS kinds)
  string(REPLACE "option::" "option_" k ${k})
  must_find("long option of the filter's ${k}" "${${k}}")
  list(APPEND FILTER_OPTIONS ${${k}})
endforeach()
list(JOIN FILTER_OPTIONS " " FILTER_OPTIONS)

# case option::to: return unless(named(v, {{"seconds", form::seconds}, ...}: the
# words an option's value is one of.
string(REGEX MATCHALL "case option::[a-z_]+:[ \n]+return [a-z]*\\(?named\\(v, [^;]*" cases "${text}")
must_find("option whose value is named" "${cases}")
set(VALUES)
foreach(c IN LISTS cases)
  string(REGEX MATCH "option::([a-z_]+)" k "${c}")
  set(name ${option_${CMAKE_MATCH_1}})
  must_find("long option of option::${CMAKE_MATCH_1}" "${name}")
  string(REGEX MATCHALL "{\"[^\"]+\"" words "${c}")
  string(REGEX REPLACE "[{\"]" "" words "${words}")
  list(JOIN words " " words)
  string(APPEND VALUES "    ${name}) echo ${words} ;;\n")
endforeach()
string(REGEX REPLACE "\n$" "" VALUES "${VALUES}")

configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
