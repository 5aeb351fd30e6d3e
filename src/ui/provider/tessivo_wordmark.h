#pragma once

#include <QSizeF>
#include <QWidget>

class QPainter;

namespace zembo {

// The enrichment service's wordmark: its image from the application's
// resources at 88 x 18, drawn as it is in both schemes, or the name
// "Tessivo" in the secondary label colour when no image resource exists.
class TessivoWordmark final : public QWidget {
    Q_OBJECT
public:
    explicit TessivoWordmark(QWidget* parent = nullptr);

    // Where the resources are looked up (":/zembo/images/" by default);
    // tests point it elsewhere.
    static void setResourceFolder(const QString& folder);
    static QString resourceFolder();

    // The resource's path, or empty when neither name has an image.
    static QString imagePath();
    // The mark's own size: 88 x 18 with an image, else its line of text.
    static QSizeF naturalSize();
    // Draws the mark centred in the rectangle.
    static void paint(QPainter& painter, const QRectF& rect);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace zembo
