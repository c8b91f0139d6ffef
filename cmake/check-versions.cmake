# Fails when a document gives another version than the project's, when NEWS
# has no entry for it, or when NEWS and the package's changelog do not say
# the same of it.
# Usage: cmake -DVERSION=X -DSOURCE=DIR -P check-versions.cmake
set(copies
  "doc/hmsconv.1|\"hmsconv ${VERSION}\""
  "doc/ja/hmsconv.1|\"hmsconv ${VERSION}\""
  "po/ja.po|Project-Id-Version: hmsconv ${VERSION}"
  "doc/windows/README.txt|hmsconv ${VERSION} (Windows"
  "doc/windows/README.txt|hmsconv-${VERSION}-win32"
  "README.md|hmsconv_${VERSION}_amd64.deb"
  "HACKING.md|hmsconv_${VERSION}_amd64.deb")
foreach(copy IN LISTS copies)
  string(REPLACE "|" ";" parts "${copy}")
  list(GET parts 0 file)
  list(GET parts 1 expected)
  file(READ ${SOURCE}/${file} text)
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file} does not say ${expected}: the version is ${VERSION}")
  endif()
endforeach()

# The newest entry of each, newest first: its heading line, then what it
# says, up to the next heading (NEWS) or the trailer (the changelog).
function(newest_entry file heading_regex end_regex heading body)
  file(READ ${SOURCE}/${file} text)
  if(NOT text MATCHES "\n?(${heading_regex})\n\n(.*)")
    message(FATAL_ERROR "${file} has no entry")
  endif()
  set(${heading} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  set(rest "${CMAKE_MATCH_2}")
  string(REGEX REPLACE "${end_regex}.*" "" rest "${rest}")
  string(REGEX REPLACE "[ \n]+" " " rest "${rest}")
  string(STRIP "${rest}" rest)
  set(${body} "${rest}" PARENT_SCOPE)
endfunction()
newest_entry(NEWS "hmsconv [^ \n]+ \\([0-9-]+\\)" "\nhmsconv " news_heading news)
newest_entry(doc/debian/changelog "hmsconv \\([^)\n]+\\)[^\n]*" "\n -- " changelog_heading changelog)
if(NOT news_heading MATCHES "^hmsconv ${VERSION} ")
  message(FATAL_ERROR "NEWS has no entry for ${VERSION} at its top: its newest is ${news_heading}")
endif()
if(NOT changelog_heading MATCHES "^hmsconv \\(${VERSION}\\)")
  message(FATAL_ERROR "doc/debian/changelog's newest entry is not ${VERSION}'s: ${changelog_heading}")
endif()
if(NOT news STREQUAL changelog)
  message(FATAL_ERROR "NEWS and doc/debian/changelog say different things of ${VERSION}:\n${news}\n${changelog}")
endif()
message(STATUS "every document says ${VERSION}, and NEWS and the changelog say the same of it")
