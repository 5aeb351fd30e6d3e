#pragma once

#include "ui/kit/rolling_number_line.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

class QPainter;
class QVariantAnimation;

namespace zembo {

// A widget that shows a RollingNumberLine: one line of text whose changed
// characters roll to their new value (see RollingNumberLine), the roll moved on
// by a spring.
class RollingNumberText final : public QWidget {
    Q_OBJECT
public:
    RollingNumberText(QString text, double value, QFont font, QColor foreground, double minimumScaleFactor,
                      QWidget* parent = nullptr);

    // A changed text always rolls (spring 0.36 s, damping 0.86); a changed
    // value with the same text shows nothing new.
    void setText(const QString& text, double value);
    // The figure and its unit as one reading: a unit that changes with the
    // digits changes in their roll (see rollingUnitLayers); one that
    // changes while the digits stay changes at once. The widget does not
    // draw the unit: the view that places it draws unitLayers() with
    // paintUnit(), again on each rolled().
    void setText(const QString& text, double value, const QString& unit);
    QString unit() const { return figure_.unit(); }
    std::vector<UnitLayer> unitLayers() const { return figure_.unitLayers(); }
    // Draws the unit's layers fitted in the box (see fonts::drawFittedText).
    void paintUnit(QPainter& painter, const QRectF& box, int alignment, const QFont& font, const QColor& color,
                   double minimumScale = 1.0) const {
        figure_.paintUnit(painter, box, alignment, font, color, minimumScale);
    }
    void setForegroundColor(const QColor& color);
    // Whether the text may draw its letters closer before it is cut.
    void setTightening(fonts::Tightening tightening);
    // How the text meets the widget's width (see RollingNumberLine::fit).
    const fonts::FittedText& fit() const { return figure_.fit(width()); }
    QString text() const { return figure_.text(); }
    double value() const { return figure_.value(); }
    // The roll in progress (or the last one); nothing before the first change.
    const std::optional<RollingTransition>& transition() const { return figure_.transition(); }
    double progress() const { return figure_.progress(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A frame of the roll (or a change at once): the reading's unit changed
    // on screen too, in this same frame.
    void rolled();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RollingNumberLine figure_;
    QPointer<QVariantAnimation> animation_;
};

}  // namespace zembo
