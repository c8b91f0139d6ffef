# Installing the Linux programs, and their Debian package.

include(GNUInstallDirs)
find_program(GZIP gzip REQUIRED)

# Folders made 0755 whatever the builder's umask: at 0002 they would be 0775,
# against Debian's policy, and the package's bytes would follow the umask.
set(directory_modes OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${directory_modes})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${directory_modes})

install(TARGETS hmsconv hmsconv-cp932 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual page and changelog compressed as Debian's policy asks, with no time
# or name of their own in the gzip header.
set(gzipped)
foreach(file hmsconv.1 ja/hmsconv.1 debian/changelog)
  set(out ${CMAKE_BINARY_DIR}/doc/${file}.gz)
  get_filename_component(dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/doc/${file} > ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/doc/${file}
    VERBATIM)
  list(APPEND gzipped ${out})
endforeach()
add_custom_target(documents ALL DEPENDS ${gzipped})

set(docs ${CMAKE_INSTALL_DATADIR}/doc/hmsconv)
# The English page and the Japanese one, each one page for both names; the
# links are listed in install_manifest.txt with the files, so that an
# uninstall finds them too.
foreach(language IN ITEMS "" ja)
  if(language)
    set(man1 ${CMAKE_INSTALL_MANDIR}/${language}/man1)
    set(page ${CMAKE_BINARY_DIR}/doc/${language}/hmsconv.1.gz)
  else()
    set(man1 ${CMAKE_INSTALL_MANDIR}/man1)
    set(page ${CMAKE_BINARY_DIR}/doc/hmsconv.1.gz)
  endif()
  install(FILES ${page} DESTINATION ${man1})
  install(CODE "set(link \"\${CMAKE_INSTALL_PREFIX}/${man1}/hmsconv-cp932.1.gz\")
    file(CREATE_LINK hmsconv.1.gz \"\$ENV{DESTDIR}\${link}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \${link})")
endforeach()
# debhelper installs a package's changelog and copyright itself, from its
# debian/ folder; a distribution's package turns these off.
option(HMSCONV_INSTALL_DEBIAN_DOCS "Install doc/debian's changelog and copyright" ON)
if(HMSCONV_INSTALL_DEBIAN_DOCS)
  install(FILES ${CMAKE_BINARY_DIR}/doc/debian/changelog.gz doc/debian/copyright DESTINATION ${docs})
endif()
# The bash completion, its options read from the command line's source.
set(completion ${CMAKE_BINARY_DIR}/completion/hmsconv.bash)
add_custom_command(OUTPUT ${completion}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/src/front/command_line.cpp
          -DTEMPLATE=${CMAKE_SOURCE_DIR}/completion/hmsconv.bash.in -DOUTPUT=${completion}
          -P ${CMAKE_SOURCE_DIR}/cmake/completion.cmake
  DEPENDS src/front/command_line.cpp completion/hmsconv.bash.in cmake/completion.cmake
  VERBATIM)
add_custom_target(completion ALL DEPENDS ${completion})
install(FILES ${completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME hmsconv)

# cmake --build build --target uninstall takes away what cmake --install put
# down; this is the last install rule, so that it lists every file.
set(installed_list ${CMAKE_BINARY_DIR}/installed-files.txt)
install(CODE "set(hmsconv_installed_list \"${installed_list}\")")
install(SCRIPT cmake/record-install.cmake)
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DLIST=${installed_list} -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake
  VERBATIM)

# The package carries the time of the last commit, not that of the build, so
# that two builds of one commit are the same to the bit: from git only where
# this folder is the top of its own checkout (unpacked inside another
# checkout, as git-buildpackage lays it out, the commit is someone else's),
# otherwise the date of the changelog's last entry; SOURCE_DATE_EPOCH, where
# the builder sets it, before either.
function(changelog_epoch result)
  file(STRINGS ${CMAKE_SOURCE_DIR}/doc/debian/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
  set(date "([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9]+):([0-9]+):([0-9]+) ([-+])([0-9][0-9])([0-9][0-9])$")
  if(NOT trailer MATCHES "  [A-Z][a-z][a-z], ${date}")
    message(FATAL_ERROR "doc/debian/changelog: no date in its last entry's trailer: ${trailer}")
  endif()
  set(day ${CMAKE_MATCH_1})
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months ${CMAKE_MATCH_2} month)
  set(year ${CMAKE_MATCH_3})
  # Days since 1970-01-01, counting years from March so that a leap day ends
  # its year (https://howardhinnant.github.io/date_algorithms.html).
  math(EXPR march_month "(${month} + 10) % 12")
  math(EXPR year "${year} - (${march_month} / 10)")
  math(EXPR days "${year} * 365 + ${year} / 4 - ${year} / 100 + ${year} / 400
                  + (153 * ${march_month} + 2) / 5 + ${day} - 1 - 719468")
  math(EXPR epoch "${days} * 86400 + ${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}
                   - (${CMAKE_MATCH_7}1) * (${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")
  set(${result} ${epoch} PARENT_SCOPE)
endfunction()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(source_date_epoch $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git rev-parse --show-toplevel
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(source_date_epoch)
  if(top)
    file(REAL_PATH ${top} top)
    file(REAL_PATH ${CMAKE_SOURCE_DIR} source)
    if(top STREQUAL source)
      execute_process(COMMAND git log -1 --format=%ct
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        OUTPUT_VARIABLE source_date_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endif()
  if(NOT source_date_epoch)
    changelog_epoch(source_date_epoch)
  endif()
endif()
configure_file(cmake/cpack-project.cmake.in ${CMAKE_BINARY_DIR}/cpack-project.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack-project.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hmsconv)
# A commit after the one that set the version names its package as a
# snapshot of the version, as tools/release names it; the release, which
# builds from a source archive with no checkout, says which.
include(${CMAKE_CURRENT_LIST_DIR}/package-version.cmake)
package_version(${CMAKE_SOURCE_DIR} ${PROJECT_VERSION} checkout_version setting_commit)
set(HMSCONV_PACKAGE_VERSION "" CACHE STRING "The Debian package's version, where not the checkout's")
if(HMSCONV_PACKAGE_VERSION)
  set(CPACK_PACKAGE_VERSION ${HMSCONV_PACKAGE_VERSION})
else()
  set(CPACK_PACKAGE_VERSION ${checkout_version})
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "The hmsconv developers <maintainers@hmsconv.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert a duration between seconds and hours:minutes:seconds")
set(CPACK_PACKAGE_DESCRIPTION "\
A small console program that turns a count of seconds into hours, minutes
and seconds, or hours, minutes and seconds into their total in seconds,
through a numbered menu on standard input or at once from its command line.
.
hmsconv writes its Japanese texts in UTF-8; hmsconv-cp932 writes the same
texts in code page 932 with CR LF, byte for byte as the Windows console
program does.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
