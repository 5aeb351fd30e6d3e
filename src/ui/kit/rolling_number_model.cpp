/*
 * Builds the per-character roll between two texts and the unit cross-fade at a given roll
 * progress.
 */
#include "ui/kit/rolling_number_model.h"

#include "platform/text.h"

#include <algorithm>

namespace zembo {

std::optional<RollingTransition> rollingTransition(const QString& oldText, double oldValue, const QString& newText,
                                                   double newValue) {
    if (oldText == newText) return std::nullopt;
    const QStringList from = graphemes(oldText);
    const QStringList to = graphemes(newText);
    const qsizetype length = std::max(from.size(), to.size());
    RollingTransition transition;
    // Equal values roll up.
    transition.direction = newValue < oldValue ? RollDirection::down : RollDirection::up;
    for (qsizetype i = 0; i < length; ++i) {
        // The shorter text is padded on the left with empty strings. For example, "12" to "100"
        // gives ""→"1", "1"→"0" and "2"→"0".
        const qsizetype fromIndex = i - (length - from.size());
        const qsizetype toIndex = i - (length - to.size());
        transition.characters.push_back(
            RollingCharacter{fromIndex >= 0 ? from[fromIndex] : QString(), toIndex >= 0 ? to[toIndex] : QString()});
    }
    return transition;
}

std::vector<UnitLayer> rollingUnitLayers(const QString& from, const QString& to, double progress) {
    const double shown = std::clamp(progress, 0.0, 1.0);
    // Progress is clamped first, so an overshoot past 1 still shows only the new unit.
    if (from == to || shown >= 1.0) return {UnitLayer{to, 1.0}};
    if (shown <= 0.0) return {UnitLayer{from, 1.0}};
    return {UnitLayer{from, 1.0 - shown}, UnitLayer{to, shown}};
}

}  // namespace zembo
