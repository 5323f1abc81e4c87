# Precompiled Qt headers. Every source of the program and of the tests
# includes much the same Qt headers; parsing them once per group of targets
# instead of once per source is most of a clean build's time.
#
# Three header sets, each compiled once in one target and reused by the
# targets that build with the same flags:
#   core    - QtCore only, for the libraries that hold no widgets (so that no
#             widget header reaches them through the precompiled header),
#   widgets - QtCore, QtGui and QtWidgets, for the window libraries,
#   tests   - the widget set and QtTest, for every test executable.
# A precompiled header that does not fit a target's flags is rejected by the
# compiler, which then reads the headers themselves: slower, never wrong.
option(FW_PCH "Precompile the Qt headers" ON)

set(FW_PCH_CORE
  <QByteArray> <QDateTime> <QDebug> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap>
  <QObject> <QPointer> <QRegularExpression> <QSet> <QString> <QStringList> <QVariant>
  <functional> <memory> <optional>)
set(FW_PCH_WIDGETS ${FW_PCH_CORE}
  <QFont> <QFontMetrics> <QKeyEvent>
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QGroupBox> <QHBoxLayout>
  <QHeaderView> <QLabel> <QLineEdit> <QMainWindow> <QMenu> <QMessageBox> <QPlainTextEdit> <QPushButton>
  <QTableWidget> <QVBoxLayout> <QWidget>)
set(FW_PCH_TESTS ${FW_PCH_WIDGETS} <QTemporaryDir> <QtTest>)

# fw_pch(<owner> <header set> <targets that reuse it...>)
function(fw_pch owner headers)
  if(NOT FW_PCH OR NOT TARGET ${owner})
    return()
  endif()
  target_precompile_headers(${owner} PRIVATE ${${headers}})
  fw_pch_reuse(${owner} ${ARGN})
endfunction()

# fw_pch_reuse(<owner> <targets...>): targets that build with the owner's
# flags use the header set fw_pch gave it.
function(fw_pch_reuse owner)
  if(NOT FW_PCH OR NOT TARGET ${owner})
    return()
  endif()
  foreach(t IN LISTS ARGN)
    if(TARGET ${t})
      target_precompile_headers(${t} REUSE_FROM ${owner})
    endif()
  endforeach()
endfunction()

# ccache caches compiles with a precompiled header only when told that the
# header's macros and time stamps may be trusted; without that it still
# compiles, uncached.
if(FW_PCH)
  foreach(lang C CXX)
    if(CMAKE_${lang}_COMPILER_LAUNCHER MATCHES "ccache$")
      set(CMAKE_${lang}_COMPILER_LAUNCHER
          ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
          ${CMAKE_${lang}_COMPILER_LAUNCHER})
    endif()
  endforeach()
endif()
