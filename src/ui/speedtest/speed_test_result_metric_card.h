#pragma once

#include "ui/kit/view_color.h"

#include <QString>
#include <QWidget>

namespace zembo {

// One figure of a speed-test result: its title, value and unit on one
// baseline, and a tinted symbol at the trailing edge, on a faint rounded
// background. Exactly `width` by 64 whatever its texts; it shows them as
// given and has no interaction.
class SpeedTestResultMetricCard : public QWidget {
    Q_OBJECT
public:
    SpeedTestResultMetricCard(QString title, QString value, QString unit, QString symbol, ViewColor tint, double width,
                              QWidget* parent = nullptr);

    void setValue(const QString& value, const QString& unit);
    const QString& title() const { return title_; }
    const QString& value() const { return value_; }
    const QString& unit() const { return unit_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QString value_;
    QString unit_;
    QString symbol_;
    ViewColor tint_;
    double width_;
};

}  // namespace zembo
