#pragma once

#include "ui/overlays/zembo_tutorial_step.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

namespace zembo {

// What the card shows for the step; the texts are shown as written.
QString title(ZemboTutorialStep step);
QString message(ZemboTutorialStep step);
QString symbolName(ZemboTutorialStep step);
ZemboTutorialGestureKind gesture(ZemboTutorialStep step);
// The card stands at the top of the overlay, else at its bottom.
bool showsCardAtTop(ZemboTutorialStep step);

// Where the step's hint is centred in an overlay of the given size. The
// fractions are fixed rather than read from the pages' layouts, so the hint
// stays put however a page lays itself out.
QPointF spotlightAnchor(ZemboTutorialStep step, QSizeF overlay);

}  // namespace zembo
