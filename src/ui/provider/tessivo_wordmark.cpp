/*
 * Draws the service's mark from an image resource when one of the model's names resolves to a
 * readable SVG or raster file in the resource folder, and as fitted text otherwise. Every static
 * call looks the resource up anew, so a new folder takes effect at the next size or paint. A
 * widget's fixed size, however, is set only once, when it is built.
 */
#include "ui/provider/tessivo_wordmark.h"

#include "ui/kit/fonts.h"
#include "ui/kit/theme.h"
#include "ui/provider/tessivo_wordmark_model.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace zembo {
namespace {

QString& folder() {
    // A function-local static, shared by every widget and replaced by setResourceFolder.
    static QString path = QStringLiteral(":/zembo/images/");
    return path;
}

QFont textFont() { return fonts::font(TessivoWordmarkModel::kTextPixelSize, FontWeight::medium); }

bool isImage(const QString& path) {
    if (!QFile::exists(path)) {
        return false;
    }
    // A file that exists but that neither parser accepts is skipped, so the next name is tried.
    return QSvgRenderer(path).isValid() || QImageReader(path).canRead();
}

}  // namespace

TessivoWordmark::TessivoWordmark(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Fixed from the resource found now; an image that appears later does not resize this widget.
    setFixedSize(sizeHint());
}

void TessivoWordmark::setResourceFolder(const QString& path) { folder() = path; }
QString TessivoWordmark::resourceFolder() { return folder(); }

QString TessivoWordmark::imagePath() {
    const auto name = TessivoWordmarkModel::findResource([](const QString& name) { return isImage(folder() + name); });
    return name ? folder() + *name : QString();
}

QSizeF TessivoWordmark::naturalSize() {
    if (!imagePath().isEmpty()) {
        return {TessivoWordmarkModel::kImageWidth, TessivoWordmarkModel::kImageHeight};
    }
    const QFontMetricsF metrics(textFont());
    return {metrics.horizontalAdvance(QString::fromLatin1(TessivoWordmarkModel::kFallbackText)), metrics.height()};
}

QSize TessivoWordmark::sizeHint() const {
    const QSizeF size = naturalSize();
    // Rounded up so the widget is not narrower than the mark: a width of 52.3 gives 53.
    return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

void TessivoWordmark::paint(QPainter& painter, const QRectF& rect) {
    const QString path = imagePath();
    if (path.isEmpty()) {
        fonts::drawFittedText(painter, rect, Qt::AlignCenter, QString::fromLatin1(TessivoWordmarkModel::kFallbackText),
                              textFont(), theme::color(ThemeColor::secondaryLabel),
                              TessivoWordmarkModel::kTextMinimumScale);
        return;
    }
    const QSizeF frame(TessivoWordmarkModel::kImageWidth, TessivoWordmarkModel::kImageHeight);
    const QRectF box(rect.center().x() - frame.width() / 2.0, rect.center().y() - frame.height() / 2.0, frame.width(),
                     frame.height());
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // An SVG is tried first. A raster image keeps its aspect inside the 88 x 18 box and is centred
    // in it, so a 176 x 18 image is drawn at 88 x 9.
    QSvgRenderer svg(path);
    if (svg.isValid()) {
        svg.setAspectRatioMode(Qt::KeepAspectRatio);
        svg.render(&painter, box);
    } else {
        const QImage image(path);
        const QSizeF fitted = image.deviceIndependentSize().scaled(frame, Qt::KeepAspectRatio);
        painter.drawImage(QRectF(box.center().x() - fitted.width() / 2.0, box.center().y() - fitted.height() / 2.0,
                                 fitted.width(), fitted.height()),
                          image);
    }
    painter.restore();
}

void TessivoWordmark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, rect());
}

}  // namespace zembo

#include "moc_tessivo_wordmark.cpp"
