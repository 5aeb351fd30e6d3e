#pragma once

#include "ui/kit/rolling_number_text.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace zembo {

// A figure drawn by the kit's RollingNumberText that shows its first text
// at once (as a view that comes on screen does) and rolls to every later
// one; its colour follows the scheme. Like every one-line text of the
// charts, it tightens its letters before it is cut.
class RollingFigure final : public QObject {
    Q_OBJECT
public:
    RollingFigure(QWidget* parent, QFont font, std::function<QColor()> color, double minimumScaleFactor);
    // Takes its widget with it.
    ~RollingFigure() override;

    void setText(const QString& text, double value);
    // Absent until the first text.
    RollingNumberText* widget() const { return widget_.data(); }
    QString text() const;
    // The width the figure asks for (0 before the first text).
    int naturalWidth() const;
    void setGeometry(const QRect& rect);

private:
    QWidget* parent_;
    QFont font_;
    std::function<QColor()> color_;
    double minimumScaleFactor_;
    QPointer<RollingNumberText> widget_;
};

}  // namespace zembo
