#pragma once

#include "ui/kit/marquee_model.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace zembo {

// One line of text in a strip of fixed height. A text that fits is shown
// once, left-aligned and still; a wider one scrolls right to left in two
// copies with a gap between them, looping without a jump, its edges faded.
// The text is outside data: it is always drawn as plain text.
class MarqueeText final : public QWidget {
    Q_OBJECT
public:
    MarqueeText(QString text, QFont font, QColor foreground, double height, double repeatGap = 34.0,
                QWidget* parent = nullptr, Scheduler& scheduler = QtScheduler::shared());

    void setText(const QString& text);
    QString text() const { return text_; }
    void setForegroundColor(const QColor& color);
    const MarqueeModel& model() const { return model_; }
    // The row's current horizontal offset (0 or moving towards -cycle).
    double offset() const { return offset_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void animatingChanged(bool animating);
    double measuredTextWidth() const;

    QString text_;
    QFont font_;
    QColor foreground_;
    double height_;
    MarqueeModel model_;
    double offset_ = 0.0;
    QPointer<QVariantAnimation> animation_;
};

}  // namespace zembo
