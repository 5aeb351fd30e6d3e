/*
 * Parents the new chart to the area at full size, animates the swap when there is an old chart,
 * deletes that chart, then shows the new one.
 */
#include "ui/charts/chart_style_swap.h"

#include "ui/kit/scale_fade.h"

namespace zembo {

void swapChart(QWidget* area, QWidget* oldChart, QWidget* newChart) {
    newChart->setParent(area);
    newChart->setGeometry(area->rect());
    if (oldChart) {
        scaleFadeSwap(oldChart, newChart, Timing::spring(0.24, 0.9));
    }
    delete oldChart;
    newChart->show();
}

}  // namespace zembo
