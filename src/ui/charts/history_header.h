#pragma once

#include "ui/kit/fonts.h"

#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

namespace zembo {

class RollingFigure;
class RollingNumberText;

// The top of a history card: the period's figure in large rolling digits,
// and beside it, on the figure's baseline, its unit above a caption such as
// "Usage • Today". The figure keeps its room first, but never takes what the
// unit and caption need to read whole at their smallest; they shrink and
// tighten into what is left.
class HistoryHeader {
public:
    explicit HistoryHeader(QWidget* owner);

    // The first texts stand at once; later figures roll.
    void setTexts(const QString& amount, double value, const QString& unit, const QString& caption);
    // The height the header needs.
    static double height();
    // Places the figure in the header's area (owner coordinates).
    void place(const QRectF& area);
    void paint(QPainter& painter) const;
    // Where paint draws (the unit and caption beside the figure), in whole
    // pixels with two to spare.
    QRect textArea() const;

    RollingNumberText* amountText() const;
    // How the unit and the caption meet the room beside the figure.
    const fonts::FittedText& unitFit() const { return unitFit_; }
    const fonts::FittedText& captionFit() const { return captionFit_; }

private:
    // Where the unit and caption start: right of the figure's box.
    double columnLeft() const;

    QWidget* owner_;
    RollingFigure* amount_;
    QString unit_;
    QString caption_;
    QRectF area_;
    fonts::FittedText unitFit_;
    fonts::FittedText captionFit_;
};

}  // namespace zembo
