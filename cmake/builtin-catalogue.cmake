# The Windows front carries its Japanese catalogue inside it, as a table made
# from po/ja.po at build time: the download stays one program, with no file
# or DLL beside it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(catalogue_table ${CMAKE_CURRENT_BINARY_DIR}/catalogue/catalogue_ja.inc)
add_custom_command(OUTPUT ${catalogue_table}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tools/catalogue_table.py
          ${CMAKE_CURRENT_SOURCE_DIR}/po/ja.po ${catalogue_table}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/po/ja.po ${CMAKE_CURRENT_SOURCE_DIR}/tools/catalogue_table.py
  COMMENT "Building the Japanese catalogue into the program"
  VERBATIM)
target_sources(front PRIVATE ${catalogue_table})
target_include_directories(front PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/catalogue)
