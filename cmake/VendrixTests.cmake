include(GoogleTest)
find_package(GTest REQUIRED)

# One executable per test file; files under unit/ and integration/ link the core library only,
# files under ui/ and e2e/ the widget library, files under host/ the host program's parts.
# Every test runs on the offscreen platform. Further arguments are test properties of them all
# (FIXTURES_REQUIRED ...).
function(vendrix_add_tests folder libraries)
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp)
  foreach(_t IN LISTS _tests)
    get_filename_component(_name ${_t} NAME_WE)
    set(_target ${folder}_${_name})
    add_executable(${_target} ${_t})
    target_link_libraries(${_target} PRIVATE ${libraries} vendrix_test_support GTest::gtest Qt6::Test)
    # QTest's checks (and so QTRY_*) report to GoogleTest in every test file.
    target_compile_options(${_target} PRIVATE
      $<IF:$<CXX_COMPILER_ID:MSVC>,/FI,-include> ${CMAKE_CURRENT_SOURCE_DIR}/support/gtest_qtest.h)
    target_compile_definitions(${_target} PRIVATE
      VENDRIX_BINARY_DIR="${CMAKE_BINARY_DIR}" VENDRIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    gtest_discover_tests(${_target}
      TEST_PREFIX "${folder}."
      DISCOVERY_TIMEOUT 60
      # One value per property: a list value would be split into further property names.
      PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen ENVIRONMENT_MODIFICATION LC_ALL=set:C.UTF-8
                 LABELS ${folder} TIMEOUT 300 ${ARGN})
  endforeach()
endfunction()
