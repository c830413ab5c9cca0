# Precompiled headers shared by every target of ours.
#
# Most of a compile here is spent reading the same Qt, standard library and test framework headers.
# Each target reuses one precompiled header of its kind instead:
#   core    - Qt Core and the standard library, for targets that see no widget (the cell model, the
#             database layer, the object layer and the script interpreter keep to Qt Core);
#   widgets - core and Qt's widgets, for every target that sees Qt Widgets;
#   tests   - widgets, GoogleTest, GoogleMock and Qt Test, for every target that sees them all (the
#             test programs and their support).
# The kind follows from the headers a target can see: its links, and the links that its links pass on
# ($<LINK_ONLY:...> ones pass on no headers). A target that cannot use them (say it defines a macro
# that the headers read) sets DISABLE_PRECOMPILE_HEADERS ON before the end of the top CMakeLists.txt.
#
# Each kind has a holder target, made when a target first needs it and compiled with the same flags as
# every target in this build. A precompiled header serves only compiles with its own code model; Qt
# Core has every target that sees it compiled with -fPIC (after a program's -fPIE), so programs and
# libraries share one. GCC checks the rest, and CMake's -Winvalid-pch turns a header that does not fit
# into an error under -Werror rather than a silent slow compile.

option(SHOP_PRECOMPILED_HEADERS "Reuse precompiled Qt, standard and test headers in every target" ON)

set(SHOP_PCH_core
  <algorithm> <array> <chrono> <cmath> <cstdint> <cstring> <functional> <map> <memory> <mutex>
  <optional> <stdexcept> <string> <utility> <variant> <vector>
  <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject> <QPointer>
  <QRegularExpression> <QSet> <QString> <QStringList> <QTimer> <QVariant>)
set(SHOP_PCH_widgets ${SHOP_PCH_core}
  <QApplication> <QCheckBox> <QComboBox> <QDialog> <QFont> <QFrame> <QGridLayout> <QHBoxLayout>
  <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QPainter> <QPushButton> <QTableView> <QVBoxLayout>
  <QWidget>)
set(SHOP_PCH_tests ${SHOP_PCH_widgets}
  <QTemporaryDir> <QTest> <gmock/gmock.h> <gtest/gtest.h>)
# Qt Test passes each test its own build and source folders as macros, for QFINDTESTDATA, which no test
# here uses: macros that differ from target to target, which its header reads, so that no two test
# programs could share it. The test programs go without them.
if(SHOP_PRECOMPILED_HEADERS)
  set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)
endif()

set(SHOP_PCH_core_links Qt6::Core)
set(SHOP_PCH_widgets_links Qt6::Widgets)
set(SHOP_PCH_tests_links Qt6::Widgets Qt6::Test GTest::gtest GTest::gmock)

# The kind of precompiled header that fits what TARGET's sources see ("" for none), and whether they see
# GoogleTest (test code).
function(shop_header_kind target out is_test)
  get_target_property(queue ${target} LINK_LIBRARIES)
  if(NOT queue)
    set(queue "")
  endif()
  set(seen "")
  while(queue)
    list(POP_FRONT queue item)
    if(item MATCHES "^\\$<LINK_ONLY:" OR NOT TARGET "${item}" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(passed ${item} INTERFACE_LINK_LIBRARIES)
    if(passed)
      list(APPEND queue ${passed})
    endif()
  endwhile()
  if("GTest::gtest" IN_LIST seen OR "GTest::gmock" IN_LIST seen)
    set(${is_test} ON PARENT_SCOPE)
  else()
    set(${is_test} OFF PARENT_SCOPE)
  endif()
  if("Qt6::Widgets" IN_LIST seen AND "Qt6::Test" IN_LIST seen AND "GTest::gmock" IN_LIST seen)
    set(${out} tests PARENT_SCOPE)
  elseif("Qt6::Widgets" IN_LIST seen)
    set(${out} widgets PARENT_SCOPE)
  elseif("Qt6::Core" IN_LIST seen)
    set(${out} core PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# The holder of KIND's header; made on first use. Test code compiles with other flags than the code
# it tests (SHOP_TEST_OPTIMIZATION below), and a precompiled header serves only compiles with its own
# optimization: test targets of the core and widgets kinds have holders of their own.
function(shop_header_holder kind is_test out)
  set(holder shop_pch_${kind})
  if(is_test AND NOT kind STREQUAL "tests")
    string(APPEND holder _test)
  endif()
  if(NOT TARGET ${holder})
    add_library(${holder} OBJECT ${PROJECT_SOURCE_DIR}/cmake/Precompiled.cpp)
    target_link_libraries(${holder} PRIVATE ${SHOP_PCH_${kind}_links})
    target_compile_options(${holder} PRIVATE -Wall -Wextra -Werror -Wno-maybe-uninitialized)
    set_target_properties(${holder} PROPERTIES AUTOMOC OFF)
    if(is_test)
      target_compile_options(${holder} PRIVATE ${SHOP_TEST_OPTIMIZATION})
    endif()
    target_precompile_headers(${holder} PRIVATE ${SHOP_PCH_${kind}})
  endif()
  set(${out} ${holder} PARENT_SCOPE)
endfunction()

# The test programs' own code compiles without optimization and with line tables only (enough for a
# failure's backtrace) in an optimized build: what they test, the libraries, keeps the build's
# optimization and debug information, and a test's code compiles in half the time.
set(SHOP_TEST_OPTIMIZATION $<$<CONFIG:RelWithDebInfo,Release>:-O0> $<$<CONFIG:RelWithDebInfo>:-g1>)

# Every target compiles its files eight at a time, as one source: each compile loads its
# precompiled header (a few hundred megabytes, half a second to a second of processor time) and
# instantiates the templates of Qt, the standard library and the test framework once for eight
# files instead of once for each, which halves the build. The files of one target therefore share
# their names at file scope: a name two of them need lives in a header of the target, a file's own
# names in a namespace of that file (named after it), never behind a prefix of the file's name, and
# no two files define a function, type or constant of one name (the test
# Build.EachFileScopeNameBelongsToOneFileOfItsTarget: the compiler would refuse such a pair only
# while a batch holds both, and would take a function of the other file as an overload). GCC's warning on types of an anonymous namespace used from an included file does not apply
# to the files a batch includes.
function(shop_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()

# The gold linker (binutils, beside the default one) links a test program with its debug information
# in half the time. Test programs only: it would export more of the report control's library than
# its entry points, and LLVM's linker, faster still, lost an exception of GCC's objects on its way to
# its handler.

# Called once at the end of the top CMakeLists.txt, when every target and its links are known.
function(shop_shared_settings)
  get_property(targets GLOBAL PROPERTY SHOP_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    shop_header_kind(${target} kind is_test)
    if(is_test)
      target_compile_options(${target} PRIVATE ${SHOP_TEST_OPTIMIZATION})
    endif()
    shop_unity(${target})
    if(is_test AND type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE -fuse-ld=gold)
    endif()
    get_target_property(off ${target} DISABLE_PRECOMPILE_HEADERS)
    if(NOT kind OR off OR NOT SHOP_PRECOMPILED_HEADERS)
      continue()
    endif()
    shop_header_holder(${kind} ${is_test} holder)
    target_precompile_headers(${target} REUSE_FROM ${holder})
  endforeach()
endfunction()
