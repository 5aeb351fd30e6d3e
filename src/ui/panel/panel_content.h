#pragma once

#include <QString>
#include <QStringList>

namespace zembo {

// The colours the panel's figures are drawn in, by role; the theme gives
// each role its light and dark value.
enum class PanelColor { label, secondaryLabel, systemRed, systemOrange, systemPurple, systemCyan };

// What an empty state card shows and which action its button runs.
struct EmptyStateContent {
    QString title;
    QString message;
    QString buttonTitle;
    PanelColor accent = PanelColor::systemCyan;
    QStringList symbols;

    bool operator==(const EmptyStateContent&) const = default;
};

// One small figure tile: a symbol in its tint, a title and a value whose
// digits roll when transitionValue changes.
struct StatTileContent {
    QString title;
    QString value;
    QString symbol;
    PanelColor tint = PanelColor::label;
    double transitionValue = 0;

    bool operator==(const StatTileContent&) const = default;
};

// The card every page draws under its content: corner radius 20, near-black
// in the dark scheme and white in the light one.
inline constexpr double kPageCornerRadius = 20;

}  // namespace zembo
