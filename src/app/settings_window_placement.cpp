#include "app/settings_window_placement.h"

#include <algorithm>

namespace zembo {

QRect settingsWindowGeometry(const QSize& preferred, const QSize& minimum, const QMargins& frame,
                             const QRect& available) {
    const QSize room(std::max(1, available.width() - frame.left() - frame.right()),
                     std::max(1, available.height() - frame.top() - frame.bottom()));
    const QSize size = preferred.expandedTo(minimum).boundedTo(room);
    QRect framed(QPoint(0, 0), size.grownBy(frame));
    framed.moveCenter(available.center());
    // Whole pixels can tip a centred frame one pixel out: the top-left
    // corner stays in, and the rest does wherever the area is large enough.
    framed.moveLeft(std::max(available.left(), std::min(framed.left(), available.right() + 1 - framed.width())));
    framed.moveTop(std::max(available.top(), std::min(framed.top(), available.bottom() + 1 - framed.height())));
    return framed.marginsRemoved(frame);
}

}  // namespace zembo
