# zembo_precompile_headers(target KIND): one precompiled header per target with
# the standard and Qt headers most of its units include, so each unit stops
# parsing them again. KIND is one of
#   core    Qt Core and the standard library (every library and program)
#   widgets core, plus Qt Gui and Widgets (the views and the shell)
#   test    core, plus GoogleTest and GoogleMock
#   widget_test  widgets, plus GoogleTest and GoogleMock
# Off unless -DZEMBO_PCH=ON: with the unity build, a header of about 150 MB
# per target cost more to make and to load than it saved.
option(ZEMBO_PCH "Precompile the most used standard and Qt headers" OFF)

set(_zembo_pch_core
  <algorithm> <array> <cmath> <cstdint> <functional> <limits> <map> <memory>
  <optional> <string> <utility> <vector>
  <QByteArray> <QDateTime> <QObject> <QPointer> <QString> <QStringList> <QVariant>)
set(_zembo_pch_widgets
  <QColor> <QFont> <QFontMetricsF> <QPainter> <QPainterPath> <QRectF> <QWidget>)
set(_zembo_pch_test <gmock/gmock.h> <gtest/gtest.h>)

function(zembo_precompile_headers target kind)
  if(NOT ZEMBO_PCH)
    return()
  endif()
  set(headers ${_zembo_pch_core})
  if(kind STREQUAL "widgets" OR kind STREQUAL "widget_test")
    list(APPEND headers ${_zembo_pch_widgets})
  endif()
  if(kind STREQUAL "test" OR kind STREQUAL "widget_test")
    list(APPEND headers ${_zembo_pch_test})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
