#pragma once

#include <QWidget>

namespace zembo {

// Replaces a history card's chart when its style changes: the old chart
// scales to 0.985 and fades out while the new one grows from 0.985 and fades
// in, on the style-switch spring (0.24 s, damping 0.9). With motion off the
// swap is immediate. The old widget is deleted.
void swapChart(QWidget* area, QWidget* oldChart, QWidget* newChart);

}  // namespace zembo
