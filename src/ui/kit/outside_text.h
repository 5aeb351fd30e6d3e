#pragma once

#include <QString>

namespace zembo {

// Outside text (network and provider names, web answer fields) on screen.
namespace outside_text {

// One line as drawn: without control and direction override characters
// (tabs and line breaks become spaces, see withoutControlCharacters), so a
// crafted name can neither break the line, hide part of itself nor reorder
// what follows it. Markup is never interpreted: views draw it with QPainter.
QString displayLine(const QString& text);

// A tool tip that shows the text literally: Qt would otherwise take a text
// that looks like HTML as rich text.
QString toolTip(const QString& text);

}  // namespace outside_text
}  // namespace zembo
