# Unity builds: a target's .cpp files compiled a batch at a time, so that the headers and the
# templates they instantiate are compiled once per batch instead of once per file (most of the
# build's time). A file joins a batch only when nothing it keeps to itself can meet another file
# of the target (cmake/unity_check.py decides, at each configure): the others are compiled alone,
# as without a unity build, and a clash that appears after the configure fails the build (naming
# it) instead of joining two files silently. Without Python the targets are built file by file.
option(VENDRIX_UNITY_BUILD "Compile each target's sources a batch at a time" ON)
set(VENDRIX_UNITY_BATCH_SIZE 8 CACHE STRING "Source files per unity batch")
find_package(Python3 COMPONENTS Interpreter QUIET)

function(vendrix_unity_build target)
  if(NOT VENDRIX_UNITY_BUILD OR NOT Python3_Interpreter_FOUND)
    return()
  endif()
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  set(_cpps "")
  foreach(_s IN LISTS _sources)
    if(_s MATCHES "\\.cpp$")
      if(NOT IS_ABSOLUTE ${_s})
        set(_s ${_dir}/${_s})
      endif()
      list(APPEND _cpps ${_s})
    endif()
  endforeach()
  set(_check ${CMAKE_SOURCE_DIR}/cmake/unity_check.py)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${_check} --alone ${_cpps}
    OUTPUT_VARIABLE _alone RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(WARNING "unity_check.py failed: ${target} is built file by file")
    return()
  endif()
  string(REGEX REPLACE "\n$" "" _alone "${_alone}")
  string(REPLACE "\n" ";" _alone "${_alone}")
  set(_list ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity_alone.txt)
  file(WRITE ${_list} "")
  foreach(_f IN LISTS _alone)
    file(APPEND ${_list} "${_f}\n")
  endforeach()
  if(_alone)
    set_source_files_properties(${_alone} TARGET_DIRECTORY ${target}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VENDRIX_UNITY_BATCH_SIZE})
  # GCC warns of a type of one .cpp file using another's anonymous namespace (a coroutine's frame
  # holding a local of such a type) unless that file is the one being compiled: in a batch all
  # but one are included files, and each such type still belongs to its own file.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  set(_stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity.stamp)
  add_custom_command(OUTPUT ${_stamp}
    COMMAND ${Python3_EXECUTABLE} ${_check} --verify ${_list} ${_stamp} ${_cpps}
    DEPENDS ${_cpps} ${_check} ${_list}
    COMMENT "Checking the unity batches of ${target}" VERBATIM)
  add_custom_target(${target}_unity_check DEPENDS ${_stamp})
  add_dependencies(${target} ${target}_unity_check)
endfunction()
