include(GoogleTest)
find_package(GTest REQUIRED)

# One test program per folder: every <folder>/*_test.cpp (found by glob, no list to edit) is
# compiled into the executable <folder>_tests. A folder's files share one link, one moc step and
# one precompiled header instead of one of each per file, which is most of the build's time;
# gtest_discover_tests still lists every test under its own name, "<folder>.<Suite>.<Test>", and
# CTest runs each in a process of its own, as before.
#
# The files of a folder are one program: what a test file defines for itself (helpers, fixtures,
# test data) lives in an anonymous namespace, and a test suite's name belongs to one file.
#
# Files under unit/ and integration/ link the core library only, files under ui/ and e2e/ the
# widget library, files under host/ the host program's parts. Every test runs on the offscreen
# platform. PCH lists the headers to precompile for the folder, PCH_FROM takes another folder's
# (same compile flags); PROPERTIES are further test properties of them all (FIXTURES_REQUIRED ...).
#
#   vendrix_add_tests(<folder> <libraries> [PCH <headers...> | PCH_FROM <folder>]
#                     [PROPERTIES <properties...>])
function(vendrix_add_tests folder libraries)
  cmake_parse_arguments(PARSE_ARGV 2 _arg "" "PCH_FROM" "PCH;PROPERTIES")
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp)
  if(NOT _tests)
    return()
  endif()
  set(_target ${folder}_tests)
  add_executable(${_target} ${_tests})
  target_link_libraries(${_target} PRIVATE ${libraries} vendrix_test_support GTest::gtest Qt6::Test)
  target_compile_definitions(${_target} PRIVATE
    VENDRIX_BINARY_DIR="${CMAKE_BINARY_DIR}" VENDRIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_compile_options(${_target} PRIVATE ${VENDRIX_TEST_COMPILE_OPTIONS})
  # QTest's checks (and so QTRY_*) report to GoogleTest in every test file: gtest_qtest.h comes
  # first in every file, as the last header of the precompiled ones (or forced in without them).
  if(CMAKE_DISABLE_PRECOMPILE_HEADERS OR NOT (_arg_PCH OR _arg_PCH_FROM))
    target_compile_options(${_target} PRIVATE
      $<IF:$<CXX_COMPILER_ID:MSVC>,/FI,-include> ${VENDRIX_TEST_FORCED_HEADER})
  elseif(_arg_PCH_FROM)
    target_precompile_headers(${_target} REUSE_FROM ${_arg_PCH_FROM}_tests)
  else()
    target_precompile_headers(${_target} PRIVATE ${_arg_PCH} ${VENDRIX_TEST_FORCED_HEADER})
  endif()
  vendrix_unity_build(${_target})
  gtest_discover_tests(${_target}
    TEST_PREFIX "${folder}."
    DISCOVERY_TIMEOUT 60
    # One value per property: a list value would be split into further property names.
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen ENVIRONMENT_MODIFICATION LC_ALL=set:C.UTF-8
               LABELS ${folder} TIMEOUT 300 ${_arg_PROPERTIES})
endfunction()

# What one test file needs beyond its folder's program: compile definitions of its own (paths of
# programs it starts, given as generator expressions) and targets built before its program.
#
#   vendrix_test_file(<folder>/<file>.cpp [DEFINITIONS <defs...>] [DEPENDS <targets...>])
function(vendrix_test_file file)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "" "" "DEFINITIONS;DEPENDS")
  set(_path ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  if(NOT EXISTS ${_path})
    return()
  endif()
  get_filename_component(_folder ${file} DIRECTORY)
  if(_arg_DEFINITIONS)
    set_property(SOURCE ${_path} APPEND PROPERTY COMPILE_DEFINITIONS ${_arg_DEFINITIONS})
  endif()
  if(_arg_DEPENDS)
    add_dependencies(${_folder}_tests ${_arg_DEPENDS})
  endif()
endfunction()
