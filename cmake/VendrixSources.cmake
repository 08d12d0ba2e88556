# The folder decides the library: app/core/ is vendrix_core (no widgets), app/ui/ is vendrix_ui.
# Sources are globbed so that a new file needs no list edit; app/main.cpp belongs to the app
# library alone.
file(GLOB_RECURSE VENDRIX_CORE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/app/core/*.cpp ${CMAKE_SOURCE_DIR}/app/core/*.h)
file(GLOB_RECURSE VENDRIX_UI_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/app/ui/*.cpp ${CMAKE_SOURCE_DIR}/app/ui/*.h)

# Moc must run again when the globbed file list changes (a new header with Q_OBJECT), which the
# generated build does not notice by itself: removing the generators' stamps makes them rerun.
string(REPLACE ";" "\n" _source_list "${VENDRIX_CORE_SOURCES};${VENDRIX_UI_SOURCES}")
set(_list_file ${CMAKE_BINARY_DIR}/vendrix_sources.txt)
set(_old_list "")
if(EXISTS ${_list_file})
  file(READ ${_list_file} _old_list)
endif()
if(NOT _old_list STREQUAL "${_source_list}\n")
  file(WRITE ${_list_file} "${_source_list}\n")
  file(REMOVE ${CMAKE_BINARY_DIR}/vendrix_core_autogen/timestamp
              ${CMAKE_BINARY_DIR}/vendrix_ui_autogen/timestamp)
endif()

# Windows-only parts of the core that need no Qt: compiled into the core on Windows alone, and
# cross-compiled on every test run (cmake/VendrixWindowsCheck.cmake) so that they cannot rot
# unseen. They and the libraries they need are named once, here.
set(VENDRIX_CORE_WIN32_SOURCES
  ${CMAKE_SOURCE_DIR}/app/core/util/dpapi.cpp ${CMAKE_SOURCE_DIR}/app/core/util/dpapi.h)
set(VENDRIX_CORE_WIN32_LIBRARIES crypt32)
list(REMOVE_ITEM VENDRIX_CORE_SOURCES ${VENDRIX_CORE_WIN32_SOURCES})
