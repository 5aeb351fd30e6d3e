#pragma once

#include <QIcon>
#include <QImage>
#include <QSizeF>

namespace zembo {

// The "SupportHeart" image of the support entries (a red heart, our own
// drawing in resources/support-heart.svg), at a logical size and pixel ratio.
QImage supportHeartImage(QSizeF size, double devicePixelRatio = 1.0);
QIcon supportHeartIcon();

}  // namespace zembo
