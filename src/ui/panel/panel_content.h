#pragma once

#include "telemetry/model/palette.h"

#include <QString>
#include <QStringList>

namespace zembo {

// What an empty state card shows; its button leads back to data.
struct EmptyStateContent {
    QString title;
    QString message;
    QString buttonTitle;
    Color accent;
    QStringList symbols;

    bool operator==(const EmptyStateContent&) const = default;
};

// One small figure tile: a symbol in its tint, a title and a value whose
// digits roll when transitionValue changes.
struct StatTileContent {
    QString title;
    QString value;
    QString symbol;
    Color tint;
    double transitionValue = 0;

    bool operator==(const StatTileContent&) const = default;
};

}  // namespace zembo
