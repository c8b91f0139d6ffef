# The catalogues of hmsconv's messages: po/LANG.po, compiled with msgfmt into
# share/locale/LANG/LC_MESSAGES/hmsconv.mo below the build folder, as they are
# installed; po/hmsconv.pot, the messages to translate, made anew by the
# target messages-template.

find_program(MSGFMT msgfmt)
find_program(XGETTEXT xgettext)
find_program(MSGCMP msgcmp)
if(NOT MSGFMT OR NOT XGETTEXT OR NOT MSGCMP)
  message(FATAL_ERROR "hmsconv's translated messages need msgfmt, xgettext and msgcmp: apt-get install gettext")
endif()

include(cmake/message-sources.cmake)
file(GLOB catalogue_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/*.po)
set(catalogues)
foreach(po IN LISTS catalogue_sources)
  get_filename_component(language ${po} NAME_WE)
  set(dir ${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES)
  set(mo ${CMAKE_BINARY_DIR}/${dir}/hmsconv.mo)
  # --check: every translation takes the arguments its English takes.
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/${dir}
    COMMAND ${MSGFMT} --check -o ${mo} ${po}
    DEPENDS ${po}
    VERBATIM)
  list(APPEND catalogues ${mo})
  install(FILES ${mo} DESTINATION ${dir})
endforeach()
add_custom_target(catalogues ALL DEPENDS ${catalogues})

add_custom_target(messages-template
  COMMAND ${XGETTEXT} ${xgettext_options} --package-version=${PROJECT_VERSION} -o po/hmsconv.pot ${message_sources}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  VERBATIM)
