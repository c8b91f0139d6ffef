# Run last by cmake --install: lists each file the install put down, with the
# DESTDIR it went to, for the uninstall target. CPack's installs into its own
# staging folder are not the builder's and are not listed. (install_manifest.txt
# cannot serve: cpack writes its staging install there too, without DESTDIR.)
set(landed)
foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  list(APPEND landed "$ENV{DESTDIR}${file}")
endforeach()
if(NOT "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" MATCHES "/_CPack_Packages/")
  list(JOIN landed "\n" landed)
  file(WRITE ${hmsconv_installed_list} "${landed}\n")
endif()
