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
