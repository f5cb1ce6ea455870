# Precompiled headers: the Qt and standard headers nearly every file includes, compiled once per
# kind of target and reused by the others. A reused header must see the same definitions it
# depends on, so there is a donor per set: plain libraries, widget libraries, and the tests of
# one folder (Qt Test's QFINDTESTDATA depends on the folder). The headers chosen do not depend
# on the QT_<module>_LIB definitions, which differ between targets (so qtest.h itself, which
# does, is left out; its bulk, qtestcase.h, is in). GCC warns (-Winvalid-pch) when a reuse
# does not fit, and the build then fails. VARODAN_PCH=OFF turns them off.
option(VARODAN_PCH "Precompile the common Qt and standard headers" ON)

set(VARODAN_PCH_CORE
  <algorithm> <functional> <memory> <optional> <utility> <vector>
  <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject> <QRegularExpression>
  <QSqlDatabase> <QSqlError> <QSqlQuery> <QSqlRecord> <QString> <QStringList> <QVariant>)
set(VARODAN_PCH_GUI <QLabel> <QPushButton> <QWidget>)

set(VARODAN_PCH_SOURCE "${CMAKE_BINARY_DIR}/varodan_pch.cpp")
if(NOT EXISTS "${VARODAN_PCH_SOURCE}")
  file(WRITE "${VARODAN_PCH_SOURCE}" "// Translation unit of the precompiled-header donors.\n")
endif()

# A donor: an object library that only compiles the precompiled header. GCC uses a header
# only where every definition made when it was compiled is made alike, so a donor links just
# the Qt modules whose definitions all its users have (LIBS) and takes the other modules'
# include folders alone (HEADERS_OF), as system folders, as the modules' targets give them (a
# warning in Qt's headers is none of the project's).
function(varodan_pch_donor name)
  cmake_parse_arguments(D "" "" "LIBS;HEADERS_OF;HEADERS" ${ARGN})
  add_library(${name} OBJECT "${VARODAN_PCH_SOURCE}")
  target_link_libraries(${name} PRIVATE ${D_LIBS})
  foreach(lib IN LISTS D_HEADERS_OF)
    target_include_directories(${name} SYSTEM PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_precompile_headers(${name} PRIVATE ${D_HEADERS})
endfunction()

if(VARODAN_PCH)
  varodan_pch_donor(varodan_pch_core LIBS Qt6::Core HEADERS_OF Qt6::Sql HEADERS ${VARODAN_PCH_CORE})
  varodan_pch_donor(varodan_pch_gui LIBS Qt6::Core HEADERS_OF Qt6::Sql Qt6::Widgets
                    HEADERS ${VARODAN_PCH_CORE} ${VARODAN_PCH_GUI})
endif()

# varodan_use_pch(<target> [GUI]): a library or benchmark reuses the donor of its kind.
function(varodan_use_pch target)
  cmake_parse_arguments(U "GUI" "" "" ${ARGN})
  if(NOT VARODAN_PCH)
    return()
  endif()
  if(U_GUI)
    target_precompile_headers(${target} REUSE_FROM varodan_pch_gui)
  else()
    target_precompile_headers(${target} REUSE_FROM varodan_pch_core)
  endif()
endfunction()

# varodan_use_test_pch(<target> [GUI]): a test reuses the donor of its folder (made on first
# use there), which adds Qt Test to the headers.
function(varodan_use_test_pch target)
  cmake_parse_arguments(U "GUI" "" "" ${ARGN})
  if(NOT VARODAN_PCH)
    return()
  endif()
  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(MAKE_C_IDENTIFIER "varodan_pch_${folder}" donor)
  set(modules Qt6::Sql)
  set(headers ${VARODAN_PCH_CORE} <QtTest/qtestcase.h>)
  if(U_GUI)
    string(APPEND donor "_gui")
    list(APPEND modules Qt6::Widgets)
    list(APPEND headers ${VARODAN_PCH_GUI})
  endif()
  if(NOT TARGET ${donor})
    varodan_pch_donor(${donor} LIBS Qt6::Test HEADERS_OF ${modules} HEADERS ${headers})
    # compiled as its users are (an -O level of its own would make GCC refuse the header)
    target_compile_options(${donor} PRIVATE ${VARODAN_TEST_COMPILE_OPTIONS})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${donor})
endfunction()
