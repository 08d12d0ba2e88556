# Cross-compiles, with MinGW-w64, everything of the Windows build that needs no Qt: the host's
# platform layer, the Windows parts of the core and the program's resources (icon, version,
# manifest), and links them into a throw-away program so that every system call they make is
# resolved against the libraries the real build links. Nothing of it is run. A Windows file that
# no longer compiles or links fails the tests on Linux (scripts/check-windows.sh).
if(NOT WIN32)
  message(FATAL_ERROR "VENDRIX_WINDOWS_CHECK needs a Windows toolchain: "
                      "-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake")
endif()
enable_language(RC)
set(CMAKE_AUTOMOC OFF)
# These files are small and warning-free; keep them so.
target_compile_options(vendrix_common INTERFACE -Werror)

add_subdirectory(runner/platform)

add_library(vendrix_core_win32 STATIC ${VENDRIX_CORE_WIN32_SOURCES})
target_include_directories(vendrix_core_win32 PUBLIC ${CMAKE_SOURCE_DIR}/app/core)
target_link_libraries(vendrix_core_win32 PUBLIC vendrix_common ${VENDRIX_CORE_WIN32_LIBRARIES})

add_executable(vendrix_win32_check WIN32 ${CMAKE_SOURCE_DIR}/tests/win32/win32_link_check.cpp)
target_link_libraries(vendrix_win32_check PRIVATE vendrix_platform vendrix_core_win32)
vendrix_add_windows_resources(vendrix_win32_check)
# Static runtime: the check links completely without the cross compiler's DLLs.
target_link_options(vendrix_win32_check PRIVATE -static)
