# Installing the Linux programs, and their Debian package.

include(GNUInstallDirs)
find_program(GZIP gzip REQUIRED)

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
install(FILES ${CMAKE_BINARY_DIR}/doc/debian/changelog.gz doc/debian/copyright DESTINATION ${docs})
install(FILES completion/hmsconv.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME hmsconv)

# The package carries the time of the last commit, not that of the build, so
# that two builds of one commit are the same to the bit.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(source_date_epoch $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git log -1 --format=%ct
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE source_date_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT source_date_epoch)
    set(source_date_epoch 1797768000)  # the changelog's date, outside a git checkout
  endif()
endif()
configure_file(cmake/cpack-project.cmake.in ${CMAKE_BINARY_DIR}/cpack-project.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack-project.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hmsconv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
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
