#include "ui/kit/rolling_number_model.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace zembo {

QStringList characters(const QString& text) {
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start) result << text.mid(start, end - start);
        start = end;
    }
    return result;
}

std::optional<RollingTransition> rollingTransition(const QString& oldText, double oldValue, const QString& newText,
                                                   double newValue) {
    if (oldText == newText) return std::nullopt;
    const QStringList from = characters(oldText);
    const QStringList to = characters(newText);
    const qsizetype length = std::max(from.size(), to.size());
    RollingTransition transition;
    transition.direction = newValue < oldValue ? RollDirection::down : RollDirection::up;
    for (qsizetype i = 0; i < length; ++i) {
        const qsizetype fromIndex = i - (length - from.size());
        const qsizetype toIndex = i - (length - to.size());
        transition.characters.push_back(RollingCharacter{fromIndex >= 0 ? from[fromIndex] : QString(),
                                                         toIndex >= 0 ? to[toIndex] : QString()});
    }
    return transition;
}

}  // namespace zembo
