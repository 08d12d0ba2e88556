# What makes a build from nothing fit in a few minutes on two cores (the test command on a fresh
# machine): precompiled headers, one test program per folder (cmake/VendrixTests.cmake) and a
# faster linker. None of it changes what is built.

# The headers most files include, parsed once per target instead of once per file. Only outside
# headers: a change to one of ours must not rebuild whole targets. The core's list holds nothing
# of Qt Widgets (the core never includes it).
set(VENDRIX_PCH_CORE
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QJsonArray> <QJsonDocument> <QJsonObject>
  <QList> <QObject> <QPointer> <QString> <QStringList> <QTimer> <QVariant> <QVariantMap>
  <QtConcurrent/QtConcurrentRun> <qcoro/qcorotask.h> <qcoro/qcorotimer.h> <qcoro/qcorofuture.h>
  <functional> <memory> <optional> <vector>)
set(VENDRIX_PCH_WIDGETS
  <QWidget> <QPainter> <QLabel> <QVBoxLayout> <QHBoxLayout> <QPushButton> <QToolButton>
  <QLineEdit> <QKeyEvent> <QMouseEvent> <QApplication> <qcoro/qcorosignal.h>)

# Linking: mold, or else lld, when the machine has one (Debian packages both); GNU ld otherwise.
option(VENDRIX_FAST_LINKER "Link with mold or lld when available" ON)
if(VENDRIX_FAST_LINKER AND NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  include(CheckLinkerFlag)
  foreach(_linker mold lld)
    check_linker_flag(CXX -fuse-ld=${_linker} VENDRIX_HAS_LD_${_linker})
    if(VENDRIX_HAS_LD_${_linker})
      add_link_options(-fuse-ld=${_linker})
      break()
    endif()
  endforeach()
endif()

# The test programs' own code (tests, their support library, the programs they start) is compiled
# without optimisation and with line tables only: it is neither shipped nor measured, and
# optimising the tests' coroutines and GoogleTest's templates took most of the build's time. The
# libraries under test keep the build type's flags; the benchmarks too.
set(VENDRIX_TEST_COMPILE_OPTIONS "")
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(VENDRIX_TEST_COMPILE_OPTIONS -O0 -g1)
endif()

# moc reads only the project's own include folders (cmake/moc_local.sh.in says why). Every class's
# moc output was compared with moc given all folders: the same, but for the includes that Qt's own
# headers ask moc to add (Q_MOC_INCLUDE, e.g. <QtNetwork/QSslError>) so that a signal's argument
# types are complete. Our headers already make them complete, and a type left incomplete fails to
# compile instead of misbehaving. A header whose Q_OBJECT members depend on a macro from an
# outside header (Q_OS_*, say) would need the folder back: keep such conditions out of class
# declarations. Called once every target exists; only where a POSIX shell runs the build.
option(VENDRIX_LOCAL_MOC "Run moc with the project's include folders only" ON)
function(vendrix_local_moc)
  if(NOT VENDRIX_LOCAL_MOC OR NOT CMAKE_HOST_UNIX OR NOT TARGET Qt6::moc)
    return()
  endif()
  get_target_property(VENDRIX_MOC Qt6::moc IMPORTED_LOCATION)
  if(NOT VENDRIX_MOC)
    return()
  endif()
  set(VENDRIX_SOURCE_DIR ${CMAKE_SOURCE_DIR})
  set(VENDRIX_BINARY_DIR ${CMAKE_BINARY_DIR})
  set(_wrapper ${CMAKE_BINARY_DIR}/moc-local.sh)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/moc_local.sh.in ${_wrapper} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE)
  set(_dirs ${CMAKE_SOURCE_DIR})
  while(_dirs)
    list(POP_FRONT _dirs _dir)
    get_property(_subdirs DIRECTORY ${_dir} PROPERTY SUBDIRECTORIES)
    list(APPEND _dirs ${_subdirs})
    get_property(_targets DIRECTORY ${_dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_target IN LISTS _targets)
      get_target_property(_automoc ${_target} AUTOMOC)
      if(_automoc)
        set_target_properties(${_target} PROPERTIES AUTOMOC_EXECUTABLE ${_wrapper})
      endif()
    endforeach()
  endwhile()
endfunction()

# The default build type (RelWithDebInfo) keeps line tables only: a crash's backtrace still names
# files, lines and functions, and the compiler writes about a third less (measured on the core's
# largest batch: 13.7 s with full debug information, 9.5 s with line tables). A debugger session
# that needs variables builds with VENDRIX_BUILD_TYPE=Debug.
option(VENDRIX_LINE_TABLES_ONLY "RelWithDebInfo keeps line tables only" ON)
if(VENDRIX_LINE_TABLES_ONLY AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
endif()
