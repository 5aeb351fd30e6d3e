#pragma once

#include "telemetry/model/palette.h"
#include "ui/kit/view_color.h"

#include <QStringList>
#include <QWidget>

#include <functional>

namespace zembo {

class KitButton;

// The placeholder a panel view shows when its period holds nothing: a small
// illustration (a faint grid behind up to three tilted symbol tiles in the
// accent colour), a title, a message and a button that leads back to data.
// It takes all the space it is given and centres its content.
class ZemboEmptyState final : public QWidget {
    Q_OBJECT
public:
    ZemboEmptyState(QString title, QString message, QString buttonTitle, Color accent, QStringList symbols,
                    std::function<void()> action, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Frames of the illustration and the button.
    QRectF illustrationRect() const;
    QRectF buttonRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Measured;
    Measured measure() const;
    void placeButton();

    QString title_;
    QString message_;
    QString buttonTitle_;
    Color accent_;
    QStringList symbols_;
    std::function<void()> action_;
    KitButton* button_;
};

// The illustration's two layers, drawn in the 146 by 76 illustration
// rectangle (or any rectangle for the grid, which fills what it is given).
namespace empty_state {
void paintGrid(QPainter& painter, const QRectF& rect, ColorScheme scheme);
void paintTile(QPainter& painter, const QRectF& frame, double rotationDegrees, const QString& symbol,
               const QColor& accent, ColorScheme scheme);
void paintIllustration(QPainter& painter, const QRectF& rect, const QStringList& symbols, const Color& accent,
                       ColorScheme scheme);
}  // namespace empty_state

}  // namespace zembo
