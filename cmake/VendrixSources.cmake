# Sources are found by folder so that a new file needs no list edit. The split follows the layers:
# anything that draws (ui/, pages, routers, page widgets, the application object) goes to vendrix_ui,
# the rest of app/ to vendrix_core. main.cpp belongs to the app library alone.
file(GLOB_RECURSE _all_app_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/app/*.h)
set(VENDRIX_CORE_SOURCES)
set(VENDRIX_UI_SOURCES)
foreach(_f IN LISTS _all_app_sources)
  file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR}/app ${_f})
  if(_rel STREQUAL "main.cpp")
    continue()
  endif()
  if(_rel MATCHES "^ui/" OR _rel MATCHES "^vendrix\\." OR _rel MATCHES "_page\\.(h|cpp)$"
     OR _rel MATCHES "_router\\.(h|cpp)$" OR _rel MATCHES "/widgets/")
    list(APPEND VENDRIX_UI_SOURCES ${_f})
  else()
    list(APPEND VENDRIX_CORE_SOURCES ${_f})
  endif()
endforeach()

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
