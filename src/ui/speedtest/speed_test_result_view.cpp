/*
 * Builds the finished-test view out of child widgets: a rolling headline amount, two round buttons
 * and three metric cards. It paints only the heading and the headline unit itself. The
 * constructor, relayout, the roll repaint and paintEvent all get their rectangles from layoutFor.
 * So every part is placed from the same result_, widget size and trailingReserve_. Setters return
 * early on an unchanged value; otherwise they push new texts into the children, re-place them and
 * repaint.
 */
#include "ui/speedtest/speed_test_result_view.h"

#include "ui/kit/fonts.h"
#include "ui/kit/rolling_number_text.h"
#include "ui/kit/round_icon_button.h"
#include "ui/kit/theme.h"
#include "ui/speedtest/speed_test_result_metric_card.h"
#include "ui/speedtest/speed_test_result_view_model.h"

#include <QFontMetricsF>
#include <QPainter>

namespace zembo {

using namespace speed_test_result;

namespace {

struct Fonts {
    QFont heading = fonts::font(kHeadingSize, FontWeight::heavy);
    QFont amount = fonts::font(kAmountSize, FontWeight::heavy, FontDesign::rounded);
    QFont unit = fonts::font(kUnitSize, FontWeight::heavy);
};

// Measures only the download figures, because those are what the headline row shows. The amount's
// width comes from fonts::equalDigitsWidth rather than the plain advance. The result depends only
// on size, texts and reserve, so each caller gets matching rectangles.
Layout layoutFor(QSizeF size, const Texts& texts, double trailingReserve) {
    const Fonts f;
    Measures m;
    m.headingLine = QFontMetricsF(f.heading).height();
    m.amountLine = QFontMetricsF(f.amount).height();
    m.unitLine = QFontMetricsF(f.unit).height();
    m.amountWidth = fonts::equalDigitsWidth(texts.download.amount, f.amount);
    m.unitWidth = QFontMetricsF(f.unit).horizontalAdvance(texts.download.unit);
    return speed_test_result::layout(size, m, trailingReserve);
}

RoundIconButton::Look toLook(const ButtonLook& look) { return {look.symbol, look.tint, look.help}; }

}  // namespace

SpeedTestResultView::Tints SpeedTestResultView::defaultTints() { return {kDownloadTint, kUploadTint, kLatencyTint}; }

SpeedTestResultView::SpeedTestResultView(const SpeedTestResult& result, bool shareTriggered, Tints tints,
                                         QWidget* parent)
    : QWidget(parent), result_(result), shareTriggered_(shareTriggered) {
    const Texts t = texts(result_);
    const Fonts f;
    // The child gets the amount text together with its numeric value, the label colour and the
    // amount's minimum scale. The unit is passed later, through setText.
    amount_ = new RollingNumberText(t.download.amount, result_.downloadMbps, f.amount, theme::color(ThemeColor::label),
                                    kAmountMinimumScale, this);
    amount_->setText(t.download.amount, result_.downloadMbps, t.download.unit);
    // The unit beside the figure is drawn here, in the frames of its roll.
    connect(amount_, &RollingNumberText::rolled, this, [this] {
        // Each roll frame repaints only the unit's aligned rectangle, grown by 2 on every side for
        // glyph edges, not the whole view.
        update(layoutFor(size(), texts(result_), trailingReserve_).unit.toAlignedRect().adjusted(-2, -2, 2, 2));
    });
    runAgain_ = new RoundIconButton(kButtonDiameter, this);
    runAgain_->setLook(toLook(runAgainLook()));
    share_ = new RoundIconButton(kButtonDiameter, this);
    // refreshShareLook dereferences share_, so it must come after the button is created.
    refreshShareLook(std::nullopt);
    download_ = new SpeedTestResultMetricCard(kDownloadTitle, t.download.amount, t.download.unit, kDownloadSymbol,
                                              tints.download, kCardWidth, this);
    upload_ = new SpeedTestResultMetricCard(kUploadTitle, t.upload.amount, t.upload.unit, kUploadSymbol, tints.upload,
                                            kCardWidth, this);
    latency_ = new SpeedTestResultMetricCard(kLatencyTitle, t.latency, kLatencyUnit, kLatencySymbol, tints.latency,
                                             kCardWidth, this);
    connect(runAgain_, &QAbstractButton::clicked, this, &SpeedTestResultView::retryRequested);
    connect(share_, &QAbstractButton::clicked, this, [this] { emit shareRequested(share_); });
    // The confirmed share symbol takes the scheme's accent.
    onColorSchemeChange(*this, [this] {
        refreshShareLook(std::nullopt);
        // The digits are drawn by the child, so a scheme change has to hand it the new scheme's
        // label colour.
        amount_->setForegroundColor(theme::color(ThemeColor::label));
    });
    relayout();
}

QSize SpeedTestResultView::sizeHint() const {
    // Tall enough that nothing needs to shrink.
    const Layout l = layoutFor(QSizeF(350, 1000), texts(result_), trailingReserve_);
    return {350, static_cast<int>(std::ceil(l.latencyCard.bottom() + kBottomSpace))};
}

void SpeedTestResultView::setTrailingReserve(double reserve) {
    // An equal reserve does nothing, so repeated calls cause no relayout or repaint.
    if (reserve == trailingReserve_) {
        return;
    }
    trailingReserve_ = reserve;
    relayout();
    update();
}

void SpeedTestResultView::setResult(const SpeedTestResult& result) {
    if (result == result_) {
        return;
    }
    result_ = result;
    const Texts t = texts(result_);
    download_->setValue(t.download.amount, t.download.unit);
    upload_->setValue(t.upload.amount, t.upload.unit);
    latency_->setValue(t.latency, kLatencyUnit);
    // A new amount changes the measured width, so relayout must follow to move the unit, buttons
    // and cards.
    amount_->setText(t.download.amount, result_.downloadMbps, t.download.unit);
    relayout();
    update();
}

void SpeedTestResultView::setShareTriggered(bool triggered, std::optional<Timing> timing) {
    // Only a real change reaches the button. With a nullopt timing the look switches at once.
    if (triggered == shareTriggered_) {
        return;
    }
    shareTriggered_ = triggered;
    refreshShareLook(timing);
}

void SpeedTestResultView::refreshShareLook(std::optional<Timing> timing) {
    share_->setLook(toLook(shareLook(shareTriggered_, currentColorScheme())), timing);
}

void SpeedTestResultView::resizeEvent(QResizeEvent* event) {
    relayout();
    QWidget::resizeEvent(event);
}

void SpeedTestResultView::relayout() {
    const Layout l = layoutFor(size(), texts(result_), trailingReserve_);
    // Only the amount widget is resized to its laid-out rectangle. The buttons and cards keep
    // their own sizes and are moved to their rounded top-left corners.
    amount_->setGeometry(l.amount.toAlignedRect());
    runAgain_->move(l.runAgain.topLeft().toPoint());
    share_->move(l.share.topLeft().toPoint());
    download_->move(l.downloadCard.topLeft().toPoint());
    upload_->move(l.uploadCard.topLeft().toPoint());
    latency_->move(l.latencyCard.topLeft().toPoint());
}

void SpeedTestResultView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const ColorScheme scheme = currentColorScheme();
    const Fonts f;
    const Texts t = texts(result_);
    const Layout l = layoutFor(size(), t, trailingReserve_);
    fonts::drawFittedText(painter, l.heading, Qt::AlignLeft | Qt::AlignVCenter, kHeading, f.heading,
                          theme::color(accent(scheme), scheme));
    // The box is the unit's size at its scale, so the text fits it exactly.
    amount_->paintUnit(painter, l.unit, Qt::AlignLeft | Qt::AlignVCenter, f.unit,
                       theme::color(ThemeColor::secondaryLabel, scheme), kUnitMinimumScale);
}

}  // namespace zembo

#include "moc_speed_test_result_view.cpp"
