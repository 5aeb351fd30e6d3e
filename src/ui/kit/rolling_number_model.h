#pragma once

// What a change of a rolling number's text does: which characters roll and
// in which direction. Characters are compared from the right, so a unit at
// the end ("MB") stands still while the digits before it roll.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zembo {

enum class RollDirection : unsigned char { up, down };

struct RollingCharacter {
    QString from;  // empty: the character arrives
    QString to;    // empty: the character leaves
    bool rolls() const { return from != to; }
};

struct RollingTransition {
    std::vector<RollingCharacter> characters;  // left to right
    RollDirection direction = RollDirection::up;
};

// Nothing when the text is unchanged, whatever the values did; otherwise the
// characters, rolling up when the value grew and down when it fell (up when
// it stayed the same).
std::optional<RollingTransition> rollingTransition(const QString& oldText, double oldValue, const QString& newText,
                                                   double newValue);

// A figure's unit is part of its reading ("937 Mbps", "1.25 Gbps"): when
// both change, the unit cross-fades in the digits' roll, the old one
// leaving as the old digits leave and the new one arriving with the new
// digits, so no moment shows digits beside the other reading's unit.
struct UnitLayer {
    QString text;
    double opacity = 1.0;
};
// The unit's layers at a roll's progress (0 to 1, beyond while the spring
// overshoots), the leaving one first; one layer when the unit stays.
std::vector<UnitLayer> rollingUnitLayers(const QString& from, const QString& to, double progress);

// The spring every text change animates with.
inline constexpr double kRollingResponse = 0.36;
inline constexpr double kRollingDamping = 0.86;

}  // namespace zembo
