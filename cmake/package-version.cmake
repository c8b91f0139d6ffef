# The name of what is built from the commit checked out in a source folder:
# the project's version on the commit that set it, else a snapshot of it,
# VERSION+gitYYYYMMDD.COMMIT (the commit's day in UTC and the first seven
# digits of its name), so that a name never stands for two different files.
# The package's build and tools/release both take it from here.
#
# package_version(SOURCE VERSION name setting): name, and the commit that set
# VERSION (empty where it is not in the history). A folder that is not the
# top of a checkout of its own (a source archive, or a folder inside another
# checkout) is named VERSION.
#
# cmake -DSOURCE=DIR -DVERSION=X -P package-version.cmake prints the name,
# then the setting commit, a line each.
function(package_version source version name setting)
  set(${name} ${version} PARENT_SCOPE)
  set(${setting} "" PARENT_SCOPE)
  execute_process(COMMAND git rev-parse --show-toplevel HEAD
    WORKING_DIRECTORY ${source} RESULT_VARIABLE failed
    OUTPUT_VARIABLE out OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(failed)
    return()
  endif()
  string(REPLACE "\n" ";" out "${out}")
  list(GET out 0 top)
  list(GET out 1 head)
  file(REAL_PATH ${top} top)
  file(REAL_PATH ${source} source_path)
  if(NOT top STREQUAL source_path)
    return()
  endif()
  # The last commit that changed the count of this line: the one that set it.
  execute_process(COMMAND git log -1 --format=%H -S "project(hmsconv VERSION ${version} " HEAD -- CMakeLists.txt
    WORKING_DIRECTORY ${source} OUTPUT_VARIABLE set_by OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(${setting} "${set_by}" PARENT_SCOPE)
  if(set_by STREQUAL head)
    return()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC git log -1 --format=%cd --date=format-local:%Y%m%d HEAD
    WORKING_DIRECTORY ${source} OUTPUT_VARIABLE day OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(SUBSTRING ${head} 0 7 short)
  set(${name} "${version}+git${day}.${short}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND SOURCE AND VERSION)
  package_version(${SOURCE} ${VERSION} name setting)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${name}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${setting}")
endif()
