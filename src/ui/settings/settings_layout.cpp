/*
 * Builds the widgets that show a settings page: wrapped text, status values, rows with a control
 * column, dividers, bulleted text blocks, an about header, and the group that holds them all.
 * ZemboSettingsGroup turns each SettingsPage into item widgets inside a rounded box. When the
 * page's shape is unchanged (its section title plus each item's kind and title), the group updates
 * the existing widgets in place through setItem; otherwise it deletes and recreates all of them. A
 * row likewise rebuilds its control column only when the accessory's kind or button count changes,
 * and it stacks below a fixed width. Text widgets answer heightForWidth from wrapped lines, so
 * layouts can size them.
 */
#include "ui/settings/settings_layout.h"

#include "ui/kit/drawing.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"
#include "ui/settings/settings_inputs.h"

#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace zembo {

namespace m = settings_metrics;

namespace {

// The line limit passed to fonts::wrappedLines for every wrapped text in this file.
constexpr int kManyLines = 1000;

}  // namespace

// --- SettingsText ---

SettingsText::SettingsText(QString text, QFont font, ViewColor color, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), font_(std::move(font)), color_(color) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets the parent layout ask for the wrapped height at each width it tries.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SettingsText::setText(const QString& text) {
    // Unchanged text skips the relayout, because setItem calls this on every page update.
    if (text == text_) return;
    text_ = text;
    // updateGeometry is needed because the new text may wrap to a different number of lines.
    updateGeometry();
    update();
}

void SettingsText::setColor(ViewColor color) {
    if (color == color_) return;
    color_ = color;
    update();
}

QStringList SettingsText::lines(double width) const { return fonts::wrappedLines(text_, font_, width, kManyLines); }

int SettingsText::heightForWidth(int width) const {
    const QFontMetricsF metrics(font_);
    // Empty text still counts as one line, so an empty detail reserves one line of height. For
    // example, three wrapped lines at a spacing of 17 give 51.
    const qsizetype count = std::max<qsizetype>(1, lines(width).size());
    return static_cast<int>(std::ceil(count * metrics.lineSpacing()));
}

QSize SettingsText::sizeHint() const {
    const QFontMetricsF metrics(font_);
    // The preferred size is the unwrapped text plus 1 to absorb rounding, one line high.
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))) + 1,
                 static_cast<int>(std::ceil(metrics.lineSpacing())));
}

// The minimum width of 40 lets the text wrap narrowly. Because heightForWidth counts at least one
// line, the condition always holds and the minimum height is one line.
QSize SettingsText::minimumSizeHint() const { return QSize(40, heightForWidth(40) > 0 ? sizeHint().height() : 0); }

void SettingsText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font_);
    painter.setPen(theme::color(color_));
    const QFontMetricsF metrics(font_);
    // The first baseline sits at the ascent and each later line one lineSpacing lower, which
    // matches the height that heightForWidth reports.
    double y = metrics.ascent();
    for (const QString& line : lines(width())) {
        painter.drawText(QPointF(0, y), line);
        y += metrics.lineSpacing();
    }
}

// --- SettingsStatusValue ---

SettingsStatusValue::SettingsStatusValue(QString value, QWidget* parent) : QWidget(parent), value_(std::move(value)) {
    const QFontMetricsF metrics(fonts::font(13, FontWeight::semibold));
    // Fixed to the control column's width and one line of the value font, so a long value shrinks
    // or is cut instead of widening the row.
    setFixedSize(static_cast<int>(m::kAccessoryWidth), static_cast<int>(std::ceil(metrics.height())));
}

void SettingsStatusValue::setValue(const QString& value) {
    if (value == value_) return;
    value_ = value;
    update();
}

void SettingsStatusValue::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Right-aligned, and allowed to shrink to kStatusValueMinimumScale before the text is cut.
    fonts::drawFittedText(painter, QRectF(rect()), Qt::AlignRight | Qt::AlignVCenter, value_,
                          fonts::font(13, FontWeight::semibold), theme::color(ThemeColor::secondaryLabel),
                          m::kStatusValueMinimumScale);
}

// --- ZemboSettingsRow ---

ZemboSettingsRow::ZemboSettingsRow(const SettingsPageItem& item, QWidget* parent)
    : SettingsItemWidget(parent), kind_(item.kind) {
    setMinimumHeight(static_cast<int>(m::kRowMinimumHeight));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(m::kRowSpacing));

    // The text column holds the title above the detail. The detail widget is created even without
    // a detail so that setItem can show it later.
    textColumn_ = new QWidget(this);
    auto* texts = new QVBoxLayout(textColumn_);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(static_cast<int>(m::kRowTextSpacing));
    title_ = new SettingsText(item.title, fonts::font(m::kRowTitleSize, FontWeight::medium), rowTitleColor(item.role),
                              textColumn_);
    detail_ = new SettingsText(item.detail.value_or(QString()), fonts::font(m::kRowDetailSize, FontWeight::regular),
                               ViewColor::theme(ThemeColor::secondaryLabel), textColumn_);
    texts->addWidget(title_);
    texts->addWidget(detail_);
    QSizePolicy textPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    textPolicy.setHeightForWidth(true);
    textColumn_->setSizePolicy(textPolicy);

    column_ = new QWidget(this);
    // The control column's width is fixed, so controls line up across rows whatever the title
    // length.
    column_->setFixedWidth(static_cast<int>(m::kAccessoryWidth));
    auto* accessory = new QHBoxLayout(column_);
    accessory->setContentsMargins(0, 0, 0, 0);
    accessory->setSpacing(8);

    // Stretch 1 gives all spare width to the text column; the control column keeps its fixed
    // width.
    layout->addWidget(textColumn_, 1);
    // The spacer keeps at least kRowSpacerMinimum between the texts and the controls; resizeEvent
    // collapses it to zero when the row stacks.
    spacer_ = new QSpacerItem(static_cast<int>(m::kRowSpacerMinimum), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    layout->addItem(spacer_);
    layout->addWidget(column_, 0);
    // buildAccessory runs before setItem so that setItem finds the same kind, accessory index and
    // button count, and only pushes values into the existing controls.
    buildAccessory(item);
    setItem(item);
}

bool ZemboSettingsRow::isStacked() const {
    // The layout's direction is the only record of whether the row is stacked.
    return static_cast<const QBoxLayout*>(layout())->direction() == QBoxLayout::TopToBottom;
}

void ZemboSettingsRow::resizeEvent(QResizeEvent* event) {
    // In a window shrunk to a small screen the title keeps room to read
    // and the control stays in reach under it. The choice depends on the
    // width alone, which the page gives, so it settles in one pass.
    auto* box = static_cast<QBoxLayout*>(layout());
    // kStackedRowBelowWidth is 260 + 24 + 2×18 + 180 = 500, so a row 499 wide stacks and a row 500
    // wide lays out side by side.
    const bool stack = width() < m::kStackedRowBelowWidth;
    // Only a change of state touches the layout, so repeated resizes on the same side of the
    // threshold do not re-lay it out.
    if (stack != isStacked()) {
        box->setDirection(stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        box->setSpacing(static_cast<int>(stack ? m::kStackedRowSpacing : m::kRowSpacing));
        spacer_->changeSize(stack ? 0 : static_cast<int>(m::kRowSpacerMinimum), 0, QSizePolicy::Fixed,
                            QSizePolicy::Minimum);
        // Alignment depends on the direction, so it is reapplied after every switch.
        applyAlignment(!detail_->isHidden());
        box->invalidate();
    }
    SettingsItemWidget::resizeEvent(event);
}

QList<QWidget*> ZemboSettingsRow::accessories() const {
    // Only direct children count, so the controls are found in the order buttons were added, and
    // setItem pairs them by index with the spec's buttons.
    return column_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

void ZemboSettingsRow::buildAccessory(const SettingsPageItem& item) {
    auto* layout = static_cast<QHBoxLayout*>(column_->layout());
    // The old controls are deleted first, then the emptied layout items (the stretch and the
    // widget items) are removed, so the column is rebuilt from nothing.
    for (QWidget* child : accessories()) {
        delete child;
    }
    while (layout->count() > 0) {
        delete layout->takeAt(0);
    }
    // The leading stretch pushes the controls to the right edge of the column.
    layout->addStretch(1);
    // The accessory's alternative index is remembered so setItem can tell whether its kind
    // changed.
    accessoryIndex_ = item.accessory.index();
    // A status line shows its value text whatever its accessory holds.
    if (item.kind == SettingsItemKind::statusLine) {
        layout->addWidget(new SettingsStatusValue(item.value, column_));
        return;
    }
    std::visit(
        [&](const auto& spec) {
            using Spec = std::decay_t<decltype(spec)>;
            if constexpr (std::is_same_v<Spec, SettingsSwitchSpec>) {
                layout->addWidget(new ZemboSettingsSwitch(spec.isOn, column_));
            } else if constexpr (std::is_same_v<Spec, SettingsPopupSpec>) {
                layout->addWidget(new ZemboSettingsPopup(spec.selection, spec.options, spec.width, column_));
            } else if constexpr (std::is_same_v<Spec, SettingsHourPopupSpec>) {
                layout->addWidget(new ZemboSettingsHourPopup(spec.selection, spec.width, column_));
            } else if constexpr (std::is_same_v<Spec, SettingsButtonsSpec>) {
                for (const SettingsButtonSpec& button : spec.buttons) {
                    layout->addWidget(new SettingsPushButton(button, column_));
                }
            }
        },
        item.accessory);
}

void ZemboSettingsRow::setItem(const SettingsPageItem& item) {
    title_->setText(item.title);
    title_->setColor(rowTitleColor(item.role));
    detail_->setText(item.detail.value_or(QString()));
    // An empty detail still counts as a detail: its line is laid out.
    detail_->setVisible(item.detail.has_value());
    applyAlignment(item.detail.has_value());

    const QList<QWidget*> controls = accessories();
    const auto* buttons = std::get_if<SettingsButtonsSpec>(&item.accessory);
    // The shape counts as the same when the item kind and the accessory alternative match and, for
    // buttons, the count matches too. For example, a row with two buttons that receives three is
    // rebuilt.
    const bool sameShape = item.kind == kind_ && item.accessory.index() == accessoryIndex_ &&
                           (!buttons || static_cast<std::size_t>(controls.size()) == buttons->buttons.size());
    if (!sameShape) {
        kind_ = item.kind;
        buildAccessory(item);
        return;
    }
    if (item.kind == SettingsItemKind::statusLine) {
        // The shape check guarantees that a status line's only control is its SettingsStatusValue.
        static_cast<SettingsStatusValue*>(controls.front())->setValue(item.value);
        return;
    }
    std::visit(
        [&](const auto& spec) {
            using Spec = std::decay_t<decltype(spec)>;
            if constexpr (std::is_same_v<Spec, SettingsSwitchSpec>) {
                // Each static_cast below is valid only because the matching accessory index proved
                // the control's type.
                static_cast<ZemboSettingsSwitch*>(controls.front())->setBinding(spec.isOn);
            } else if constexpr (std::is_same_v<Spec, SettingsPopupSpec>) {
                static_cast<ZemboSettingsPopup*>(controls.front())->setSpec(spec.selection, spec.options, spec.width);
            } else if constexpr (std::is_same_v<Spec, SettingsHourPopupSpec>) {
                static_cast<ZemboSettingsHourPopup*>(controls.front())->setSpec(spec.selection, spec.width);
            } else if constexpr (std::is_same_v<Spec, SettingsButtonsSpec>) {
                for (std::size_t i = 0; i < spec.buttons.size(); ++i) {
                    static_cast<SettingsPushButton*>(controls[static_cast<qsizetype>(i)])->setSpec(spec.buttons[i]);
                }
            }
        },
        item.accessory);
}

void ZemboSettingsRow::applyAlignment(bool hasDetail) {
    if (isStacked()) {
        // The title takes the row's width; the control keeps to the right under it.
        layout()->setAlignment(textColumn_, Qt::Alignment());
        layout()->setAlignment(column_, Qt::AlignRight);
        return;
    }
    // With a detail, both columns hang from the top so the control lines up with the title; a lone
    // title is centred against the control.
    const Qt::Alignment vertical = hasDetail ? Qt::AlignTop : Qt::AlignVCenter;
    layout()->setAlignment(textColumn_, vertical);
    layout()->setAlignment(column_, vertical);
}

// --- ZemboSettingsDivider ---

ZemboSettingsDivider::ZemboSettingsDivider(QWidget* parent) : SettingsItemWidget(parent) {
    // A 1px line with kDividerPadding above and below it makes the divider 21 high.
    setFixedHeight(static_cast<int>(2 * m::kDividerPadding + 1));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ZemboSettingsDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRectF(0, m::kDividerPadding, width(), 1), theme::color(ThemeColor::separator));
}

// --- ZemboSettingsTextBlock ---

namespace {

QFont blockTitleFont() { return fonts::font(14, FontWeight::semibold); }
QFont blockItemFont() { return fonts::font(13, FontWeight::regular); }
constexpr double kBulletSize = 11;

// Each item's lines at the width left beside its bullet.
std::vector<QStringList> blockLines(const QStringList& items, double width) {
    std::vector<QStringList> out;
    for (const QString& item : items) {
        // The text width leaves room for the bullet and an 8 gap, and is kept at no less than 1 so
        // wrapping never gets a zero or negative width.
        out.push_back(fonts::wrappedLines(item, blockItemFont(), std::max(1.0, width - kBulletSize - 8), kManyLines));
    }
    return out;
}

}  // namespace

ZemboSettingsTextBlock::ZemboSettingsTextBlock(const SettingsPageItem& item, QWidget* parent)
    : SettingsItemWidget(parent), item_(item) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ZemboSettingsTextBlock::setItem(const SettingsPageItem& item) {
    item_ = item;
    updateGeometry();
    update();
}

int ZemboSettingsTextBlock::heightForWidth(int width) const {
    double height = QFontMetricsF(blockTitleFont()).lineSpacing();
    const double line = QFontMetricsF(blockItemFont()).lineSpacing();
    for (const QStringList& lines : blockLines(item_.items, width)) {
        // The height is the title line, then for each item the block spacing plus its lines,
        // counting at least one. For example, items of one and two lines give title + 2×8 + 3 item
        // lines.
        height += m::kTextBlockSpacing + std::max<qsizetype>(1, lines.size()) * line;
    }
    return static_cast<int>(std::ceil(height));
}

// The preferred size is measured at a nominal width of 400; once laid out, the real height comes
// from heightForWidth.
QSize ZemboSettingsTextBlock::sizeHint() const { return QSize(400, heightForWidth(400)); }

void ZemboSettingsTextBlock::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetricsF titleMetrics(blockTitleFont());
    painter.setFont(blockTitleFont());
    painter.setPen(theme::color(ThemeColor::label));
    painter.drawText(QPointF(0, titleMetrics.ascent()), item_.title);
    double y = titleMetrics.lineSpacing();
    const QFontMetricsF itemMetrics(blockItemFont());
    const QColor bullet = theme::color(item_.symbolColor);
    for (const QStringList& lines : blockLines(item_.items, width())) {
        y += m::kTextBlockSpacing;
        // The bullet sits on the first line's baseline.
        const double baseline = y + itemMetrics.ascent();
        // The bullet box ends 1 below the first baseline, so the symbol sits on that line.
        const QRectF box(0, baseline - kBulletSize + 1, kBulletSize, kBulletSize);
        symbols::draw(painter, box, item_.symbolName, kBulletSize, FontWeight::medium, bullet);
        painter.setFont(blockItemFont());
        painter.setPen(theme::color(ThemeColor::secondaryLabel));
        double lineY = baseline;
        for (const QString& line : lines) {
            painter.drawText(QPointF(kBulletSize + 8, lineY), line);
            lineY += itemMetrics.lineSpacing();
        }
        // The same arithmetic as heightForWidth, so the painting fills exactly the height the
        // layout gave.
        y += std::max<qsizetype>(1, lines.size()) * itemMetrics.lineSpacing();
    }
}

// --- SettingsAboutHeader ---

SettingsAboutHeader::SettingsAboutHeader(const SettingsPageItem& item, QWidget* parent)
    : SettingsItemWidget(parent), item_(item) {
    // Fixed at 84 high to match the 84-square icon drawn at its left.
    setFixedHeight(84);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsAboutHeader::setItem(const SettingsPageItem& item) {
    item_ = item;
    update();
}

QSize SettingsAboutHeader::sizeHint() const { return QSize(400, 84); }

void SettingsAboutHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawApplicationIcon(painter, QRectF(0, 0, 84, 84), 20);
    const QFont name = fonts::font(28, FontWeight::bold);
    const QFont tagline = fonts::font(14, FontWeight::medium);
    const QFont version = fonts::font(12, FontWeight::medium);
    const QFontMetricsF n(name), t(tagline), v(version);
    // The three lines, with 6 between them, are centred vertically in the 84 height.
    const double stack = n.height() + 6 + t.height() + 6 + v.height();
    double y = (height() - stack) / 2;
    const double x = 84 + 18;
    // The text width is clamped at zero for a header narrower than the icon and its gap.
    const double width = std::max(0.0, this->width() - x);
    fonts::drawFittedText(painter, QRectF(x, y, width, n.height()), Qt::AlignLeft | Qt::AlignTop, item_.title, name,
                          theme::color(ThemeColor::label));
    y += n.height() + 6;
    fonts::drawFittedText(painter, QRectF(x, y, width, t.height()), Qt::AlignLeft | Qt::AlignTop,
                          item_.detail.value_or(QString()), tagline, theme::color(ThemeColor::secondaryLabel));
    y += t.height() + 6;
    fonts::drawFittedText(painter, QRectF(x, y, width, v.height()), Qt::AlignLeft | Qt::AlignTop, item_.value, version,
                          theme::color(ThemeColor::tertiaryLabel));
}

// --- ZemboSettingsGroup ---

namespace {

// The rounded box behind a group's rows.
class GroupBox final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath path = drawing::roundedRect(box, m::kBoxRadius);
        drawing::fillPath(painter, path, theme::color(ThemeColor::controlBackground));
        drawing::strokePath(painter, path, theme::color(ThemeColor::separator), 1);
    }
};

SettingsItemWidget* makeItem(const SettingsPageItem& item, QWidget* parent) {
    switch (item.kind) {
        case SettingsItemKind::row:
        // Rows and status lines share one widget type, which tells them apart by the item kind.
        case SettingsItemKind::statusLine: return new ZemboSettingsRow(item, parent);
        case SettingsItemKind::divider: return new ZemboSettingsDivider(parent);
        case SettingsItemKind::textBlock: return new ZemboSettingsTextBlock(item, parent);
        case SettingsItemKind::aboutHeader: return new SettingsAboutHeader(item, parent);
    }
    // A kind value outside the listed enumerators falls through to a divider, so makeItem never
    // returns null.
    return new ZemboSettingsDivider(parent);
}

QStringList shapeOf(const SettingsPage& page) {
    QStringList shape{groupTitle(page.section)};
    for (const SettingsPageItem& item : page.items) {
        // Each entry records only the item's kind and title, so changing a detail, value or
        // accessory leaves the shape alone and is applied in place.
        shape << QString::number(static_cast<int>(item.kind)) + QLatin1Char(':') + item.title;
    }
    return shape;
}

}  // namespace

ZemboSettingsGroup::ZemboSettingsGroup(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(m::kGroupSpacing));
    titleText_ = new SettingsText(QString(), fonts::font(m::kGroupTitleSize, FontWeight::bold),
                                  ViewColor::theme(ThemeColor::label), this);
    box_ = new GroupBox(this);
    auto* boxLayout = new QVBoxLayout(box_);
    boxLayout->setContentsMargins(static_cast<int>(m::kBoxPaddingX), static_cast<int>(m::kBoxPaddingY),
                                  static_cast<int>(m::kBoxPaddingX), static_cast<int>(m::kBoxPaddingY));
    // Zero spacing lets the rows' own minimum heights and layouts set the gaps inside the box.
    boxLayout->setSpacing(0);
    layout->addWidget(titleText_);
    layout->addWidget(box_);
}

void ZemboSettingsGroup::setPage(const SettingsPage& page) {
    title_ = page.groupTitle;
    titleText_->setText(page.groupTitle);
    const QStringList shape = shapeOf(page);
    // Equal shapes imply equal item counts, so items_[i] and page.items[i] always pair up.
    if (shape == shape_) {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            items_[i]->setItem(page.items[i]);
        }
        return;
    }
    shape_ = shape;
    // This counts full rebuilds only; in-place updates leave it unchanged.
    ++rebuilds_;
    for (SettingsItemWidget* item : items_) {
        delete item;
    }
    items_.clear();
    for (const SettingsPageItem& item : page.items) {
        // Items are parented to the box so they are drawn inside its rounded frame and deleted
        // with it.
        SettingsItemWidget* widget = makeItem(item, box_);
        box_->layout()->addWidget(widget);
        items_.push_back(widget);
    }
}

// --- the application's icon ---

QIcon settingsApplicationIcon() {
    // Prefers the application's window icon, then the bundled resource, else an empty icon.
    const QIcon window = QGuiApplication::windowIcon();
    if (!window.isNull()) {
        return window;
    }
    const QString resource = QStringLiteral(":/zembo/app/app.zembo.Zembo.svg");
    return QFile::exists(resource) ? QIcon(resource) : QIcon();
}

void drawApplicationIcon(QPainter& painter, const QRectF& rect, double radius) {
    const QIcon icon = settingsApplicationIcon();
    painter.save();
    // The clip gives rounded corners to both the artwork and the plain tile.
    painter.setClipPath(drawing::roundedRect(rect, radius));
    if (icon.isNull()) {
        // No artwork: a plain tile in the settings blue keeps the layout.
        painter.fillRect(rect, theme::color(settingsAccentBlue));
    } else {
        // The pixmap is requested in device pixels so it stays sharp. For example, an 84 square at
        // ratio 2 asks for 168×168.
        const double ratio = drawing::devicePixelRatio(painter);
        const QSize pixels(static_cast<int>(std::ceil(rect.width() * ratio)),
                           static_cast<int>(std::ceil(rect.height() * ratio)));
        const QPixmap pixmap = icon.pixmap(pixels);
        // The full pixmap is scaled into the logical rectangle.
        painter.drawPixmap(rect, pixmap, QRectF(pixmap.rect()));
    }
    painter.restore();
}

}  // namespace zembo

#include "moc_settings_layout.cpp"
