# Fails when a document gives another version than the project's.
# Usage: cmake -DVERSION=X -DSOURCE=DIR -P check-versions.cmake
set(copies
  "doc/hmsconv.1|\"hmsconv ${VERSION}\""
  "doc/ja/hmsconv.1|\"hmsconv ${VERSION}\""
  "po/ja.po|Project-Id-Version: hmsconv ${VERSION}"
  "doc/windows/README.txt|hmsconv ${VERSION} (Windows"
  "doc/windows/README.txt|hmsconv-${VERSION}-win32"
  "doc/debian/changelog|hmsconv (${VERSION})"
  "README.md|hmsconv_${VERSION}_amd64.deb")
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
message(STATUS "every document says ${VERSION}")
