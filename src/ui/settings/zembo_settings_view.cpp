/*
 * The settings window: a fixed-width sidebar column of section buttons with a support card, a
 * scrolling detail column showing the selected section's page, and an alert overlay over both. The
 * view owns its ZemboSettingsViewModel. The model's pageChanged and alertChanged signals are
 * coalesced into one deferred refresh, which installs the page, resets the scroll position when
 * the section changes, repaints the sidebar and syncs the overlay. SettingsAlertWindow reuses the
 * overlay to show an alert in a window of its own that closes after any button.
 */
#include "ui/settings/zembo_settings_view.h"

#include "ui/kit/drawing.h"
#include "ui/kit/fonts.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"
#include "ui/settings/settings_inputs.h"
#include "ui/settings/settings_layout.h"
#include "ui/settings/settings_sidebar_model.h"

#include <QDir>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace zembo {

namespace {

using Card = SupportCardContent;

// The heart stands this far above the card's top edge.
constexpr double kHeartOverhang = 20;
// The page's margins, and its side margins in a window shrunk to a small screen.
constexpr int kPageMarginX = 34;
constexpr int kPageMarginY = 24;
constexpr int kNarrowPageMarginX = 16;

// The SVG is read from the Qt resource tree on every call. An invalid or missing resource draws
// nothing rather than failing.
void drawResource(QPainter& painter, const QString& name, const QRectF& rect) {
    QSvgRenderer renderer(QStringLiteral(":/zembo/images/") + name);
    if (renderer.isValid()) {
        renderer.render(&painter, rect);
    }
}

}  // namespace

// --- SupportCard ---

SupportCard::SupportCard(std::function<void()> onSupport, QWidget* parent) : QWidget(parent) {
    // The widget is the card plus 20 of headroom for the heart, so 206 by 226. Everything the card
    // draws is shifted down by kHeartOverhang.
    const int size = static_cast<int>(SettingsSidebarLayout::kCardSize);
    setFixedSize(size, size + static_cast<int>(kHeartOverhang));
    button_ = new KitButton(this);
    button_->setObjectName(QStringLiteral("supportButton"));
    // Worked numbers: the button rectangle (12, 158, 182, 36) becomes (12, 178, 182, 36) in widget
    // coordinates.
    const QRectF buttonRect = Card::buttonRect().translated(0, kHeartOverhang);
    button_->setFixedHint(buttonRect.size().toSize());
    button_->move(buttonRect.topLeft().toPoint());
    // The button paints itself: a dark capsule with the title filled by a left-to-right gradient
    // instead of a solid pen.
    button_->setPainter([](QPainter& painter, const KitButton& button) {
        const QRectF face(button.rect());
        drawing::fillPath(painter, drawing::capsule(face), theme::color(Card::kInk));
        const QFont font = fonts::font(12, FontWeight::heavy, FontDesign::rounded);
        QLinearGradient gradient(face.topLeft(), face.topRight());
        gradient.setColorAt(0, theme::color(Card::kGradientStart));
        gradient.setColorAt(1, theme::color(Card::kGradientEnd));
        QPainterPath text;
        const QFontMetricsF metrics(font);
        const double width = metrics.horizontalAdvance(Card::kButtonTitle);
        // The baseline sits half of (ascent - descent) below the centre, which centres the glyphs'
        // ink vertically rather than their line box.
        text.addText(
            QPointF(face.center().x() - width / 2, face.center().y() + (metrics.ascent() - metrics.descent()) / 2),
            font, Card::kButtonTitle);
        painter.fillPath(text, gradient);
    });
    // The callback is moved into the slot. An empty function makes clicks do nothing.
    connect(button_, &QAbstractButton::clicked, this, [onSupport = std::move(onSupport)] {
        if (onSupport) onSupport();
    });
}

void SupportCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double size = SettingsSidebarLayout::kCardSize;
    const QRectF card(0, kHeartOverhang, size, size);
    // The clip rounds the background image's corners to radius 8. save and restore keep the clip
    // from cutting off the text and the heart drawn later.
    painter.save();
    painter.setClipPath(drawing::roundedRect(card, 8));
    drawResource(painter, QStringLiteral("SupportCardBackground"), card);
    painter.restore();

    const QColor ink = theme::color(Card::kInk);
    const QFont title = fonts::font(14, FontWeight::heavy, FontDesign::rounded);
    const double textWidth = size - 2 * Card::kPadding;
    double y = card.top() + Card::kTitleTop;
    painter.setPen(ink);
    painter.setFont(title);
    // Each line's baseline is y plus ascent, and y advances by a full line spacing.
    for (const QString& line : fonts::wrappedLines(Card::kTitle, title, textWidth, 2)) {
        painter.drawText(QPointF(Card::kPadding, y + QFontMetricsF(title).ascent()), line);
        y += QFontMetricsF(title).lineSpacing();
    }
    y += Card::kBodyGap;
    const QFont body = fonts::font(11.5, FontWeight::regular);
    const QFontMetricsF bodyMetrics(body);
    painter.setFont(body);
    // Body text must end 8 above the button. Worked numbers: the button's top is 178, so no body
    // line may extend past 170.
    const double bodyBottom = button_->geometry().top() - 8;
    // A line that would cross bodyBottom ends the loop, so a body too long for the card is cut off
    // instead of overlapping the button. Lines are spaced 2 more than the font's line spacing.
    for (const QString& line : fonts::wrappedLines(Card::kBody, body, textWidth, 8)) {
        if (y + bodyMetrics.height() > bodyBottom) break;
        painter.drawText(QPointF(Card::kPadding, y + bodyMetrics.ascent()), line);
        y += bodyMetrics.lineSpacing() + 2;
    }
    // The heart is drawn last so it lies over the card's top edge. Its rectangle (18, -20, 42, 40)
    // becomes (18, 0, 42, 40), half in the headroom and half on the card.
    drawResource(painter, QStringLiteral("SupportCardHeart"), Card::heartRect().translated(0, kHeartOverhang));
}

// --- SettingsSidebar ---

SettingsSidebar::SettingsSidebar(ZemboSettingsViewModel& model, QWidget* parent)
    : QWidget(parent), model_(model), layout_(SettingsSidebarLayout::forHeight(ZemboSettingsView::kSize.height())) {
    // The starting height matches the layout built in the initializer. placeColumns later resizes
    // the column through setColumnHeight.
    setFixedSize(static_cast<int>(SettingsSidebarLayout::kColumnWidth), ZemboSettingsView::kSize.height());
    setAutoFillBackground(false);
    // Button i belongs to kAllSettingsSections[i]. Each button's painter asks the model for the
    // selection at paint time, so a change of selection needs only a repaint.
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const ZemboSettingsSection section = kAllSettingsSections[i];
        auto* button = new KitButton(this);
        button->setObjectName(rawValue(section));
        button->setAccessibleName(sidebarTitle(section));
        button->setFixedHint(layout_.buttons[i].size().toSize());
        button->move(layout_.buttons[i].topLeft().toPoint());
        button->setPainter(
            [this, section](QPainter& painter, const KitButton& b) { paintSection(painter, b, section); });
        connect(button, &QAbstractButton::clicked, this, [this, section] { model_.selectSection(section); });
        buttons_[i] = button;
    }
    card_ = new SupportCard([this] { model_.supportButtonClicked(); }, this);
    // The widget is lifted by the overhang so its card area lands exactly on layout_.card.
    card_->move(layout_.card.topLeft().toPoint() - QPoint(0, static_cast<int>(kHeartOverhang)));
    // When hidden, the card's place in the layout stays empty; the buttons do not move.
    card_->setHidden(!model_.offersSupport());
    connect(&model_, &ZemboSettingsViewModel::pageChanged, this, [this] {
        for (KitButton* button : buttons_) button->update();
    });
}

// Button positions do not depend on height, so only the card needs moving. Returning early on an
// unchanged height avoids a needless relayout on every window resize.
void SettingsSidebar::setColumnHeight(int height) {
    if (height == this->height()) return;
    setFixedHeight(height);
    layout_ = SettingsSidebarLayout::forHeight(height);
    card_->move(layout_.card.topLeft().toPoint() - QPoint(0, static_cast<int>(kHeartOverhang)));
    update();
}

// Indexes by the enum's underlying value. This relies on those values matching the order of
// kAllSettingsSections used to fill buttons_.
KitButton* SettingsSidebar::sectionButton(ZemboSettingsSection section) const {
    return buttons_[static_cast<std::size_t>(section)];
}

void SettingsSidebar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), theme::color(ThemeColor::controlBackground));
    drawApplicationIcon(painter, layout_.icon, 7);
    fonts::drawFittedText(painter, layout_.name, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zembo"),
                          fonts::font(16, FontWeight::semibold), theme::color(ThemeColor::label));
}

// All seven entries are built just to pick this one, so selection and colours always follow the
// same rule as sidebarEntries.
void SettingsSidebar::paintSection(QPainter& painter, const KitButton& button, ZemboSettingsSection section) {
    const SettingsSidebarEntry entry = sidebarEntries(model_.selectedSection())[static_cast<std::size_t>(section)];
    const QRectF bounds(button.rect());
    if (entry.selected) {
        drawing::fillPath(painter, drawing::roundedRect(bounds, 7), theme::controlAccent());
    }
    // Worked numbers: for a 206-wide button the symbol occupies x 12 to 32. The title starts at 43
    // and is 206 - 32 - 11 - 12 = 151 wide.
    const QRectF symbol(12, 0, 20, bounds.height());
    symbols::draw(painter, symbol, entry.symbolName, 16, FontWeight::medium, theme::color(entry.symbolColor));
    const QRectF title(symbol.right() + 11, 0, bounds.width() - symbol.right() - 11 - 12, bounds.height());
    fonts::drawFittedText(painter, title, Qt::AlignLeft | Qt::AlignVCenter, entry.title,
                          fonts::font(15, FontWeight::medium), theme::color(entry.titleColor));
}

// --- SettingsAlertOverlay ---

namespace {

constexpr double kAlertWidth = 300;
constexpr double kAlertPadding = 20;
constexpr double kAlertIcon = 52;

QFont alertTitleFont() { return fonts::font(14, FontWeight::bold); }
QFont alertMessageFont() { return fonts::font(12, FontWeight::regular); }

// Text wraps to the card's inner width, 300 - 2 * 20 = 260. cardHeight and paintEvent both call
// this, so the measured and drawn line counts agree.
QStringList alertLines(const QString& text, const QFont& font) {
    return fonts::wrappedLines(text, font, kAlertWidth - 2 * kAlertPadding, 40);
}

}  // namespace

// StrongFocus lets setAlert give the overlay keyboard focus, so Escape reaches keyPressEvent. The
// overlay stays hidden until an alert is set.
SettingsAlertOverlay::SettingsAlertOverlay(QWidget* parent, Placement placement)
    : QWidget(parent), placement_(placement) {
    setFocusPolicy(Qt::StrongFocus);
    hide();
}

// Only direct children of this type count, so these are exactly the buttons setAlert created.
QList<SettingsPushButton*> SettingsAlertOverlay::buttons() const {
    return findChildren<SettingsPushButton*>(QString(), Qt::FindDirectChildrenOnly);
}

void SettingsAlertOverlay::setAlert(const std::optional<SettingsAlert>& alert) {
    // Alerts are compared by kind and message only. Re-publishing an equal alert on each refresh
    // keeps the existing buttons and focus. A change only to the title or buttons under the same
    // kind and message does not rebuild anything.
    const bool same = alert && alert_ && alert->kind == alert_->kind && alert->message == alert_->message;
    if (same) {
        return;
    }
    alert_ = alert;
    // Old buttons are deleted before new ones are made, so placeButtons never lays out a mix of
    // the two.
    for (SettingsPushButton* button : buttons()) {
        delete button;
    }
    if (!alert_) {
        hide();
        return;
    }
    for (const SettingsButtonSpec& spec : alert_->buttons) {
        auto* button = new SettingsPushButton(spec, this);
        button->show();
    }
    placeButtons();
    // raise keeps the overlay above the columns, and setFocus takes Escape away from the page's
    // controls.
    raise();
    show();
    setFocus();
    update();
}

// These steps mirror paintEvent: padding 20, icon 52, gap 12, title lines, gap 6, message lines,
// gap 18, button row, padding 20. The fixed part is 128 plus the lines and the button height, so a
// change to one layout must be matched in the other.
double SettingsAlertOverlay::cardHeight() const {
    if (!alert_) return 0;
    const double title =
        alertLines(alert_->title, alertTitleFont()).size() * QFontMetricsF(alertTitleFont()).lineSpacing();
    const double message =
        alertLines(alert_->message, alertMessageFont()).size() * QFontMetricsF(alertMessageFont()).lineSpacing();
    return kAlertPadding + kAlertIcon + 12 + title + 6 + message + 18 + SettingsPushButton::kHeight + kAlertPadding;
}

QSizeF SettingsAlertOverlay::cardSize() const { return {kAlertWidth, cardHeight()}; }

// In its own window the overlay is the card, since the window is sized to cardSize. Inside the
// settings view, a 300-wide card is centred in the overlay.
QRectF SettingsAlertOverlay::cardRect() const {
    if (placement_ == Placement::wholeWindow) {
        return rect();
    }
    const double height = cardHeight();
    return QRectF((width() - kAlertWidth) / 2, (this->height() - height) / 2, kAlertWidth, height);
}

void SettingsAlertOverlay::placeButtons() {
    const QList<SettingsPushButton*> list = buttons();
    if (list.isEmpty()) return;
    const QRectF card = cardRect();
    const double gap = 8;
    // Buttons share one row in equal widths with 8 between them. Worked numbers: two buttons get
    // (300 - 40 - 8) / 2 = 126 each, placed 20 and 154 from the card's left.
    const double width = (card.width() - 2 * kAlertPadding - gap * (list.size() - 1)) / list.size();
    double x = card.left() + kAlertPadding;
    const double y = card.bottom() - kAlertPadding - SettingsPushButton::kHeight;
    for (SettingsPushButton* button : list) {
        button->setFixedHint(QSize(static_cast<int>(width), static_cast<int>(SettingsPushButton::kHeight)));
        button->move(static_cast<int>(std::round(x)), static_cast<int>(std::round(y)));
        x += width + gap;
    }
}

// The centred card moves when the overlay resizes, so the buttons are placed again.
void SettingsAlertOverlay::resizeEvent(QResizeEvent*) { placeButtons(); }

void SettingsAlertOverlay::keyPressEvent(QKeyEvent* event) {
    // Escape runs the first cancel-role button that has an action. Any other key, or an Escape
    // with no such button, goes to QWidget's handling.
    if (event->key() == Qt::Key_Escape && alert_) {
        for (const SettingsButtonSpec& spec : alert_->buttons) {
            if (spec.role == SettingsButtonRole::cancel && spec.action) {
                // The action is copied before it runs. It may replace the alert through setAlert,
                // which destroys the spec the loop refers to.
                const std::function<void()> action = spec.action;
                action();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

void SettingsAlertOverlay::paintEvent(QPaintEvent*) {
    if (!alert_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF card = cardRect();
    const ColorScheme scheme = currentColorScheme();
    const QColor background = byScheme(scheme, QColor(44, 44, 46), QColor(246, 246, 246));
    // In its own window the card fills the window. Inside the view, the window is dimmed, then a
    // shadow 2 below the card, the card itself and a separator-coloured outline are drawn.
    if (placement_ == Placement::wholeWindow) {
        painter.fillRect(card, background);
    } else {
        painter.fillRect(rect(), theme::black(0.25));
        const QPainterPath path = drawing::roundedRect(card, 12);
        painter.fillPath(path.translated(0, 2), theme::black(0.18));
        drawing::fillPath(painter, path, background);
        drawing::strokePath(painter, path, theme::color(ThemeColor::separator), 1);
    }

    // The vertical steps here must stay in step with cardHeight, which sized the card and placed
    // the button row.
    double y = card.top() + kAlertPadding;
    drawApplicationIcon(painter, QRectF(card.center().x() - kAlertIcon / 2, y, kAlertIcon, kAlertIcon), 12);
    y += kAlertIcon + 12;
    auto drawCentred = [&](const QString& text, const QFont& font, ThemeColor color) {
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(theme::color(color));
        for (const QString& line : alertLines(text, font)) {
            const double width = metrics.horizontalAdvance(line);
            painter.drawText(QPointF(card.center().x() - width / 2, y + metrics.ascent()), line);
            y += metrics.lineSpacing();
        }
    };
    drawCentred(alert_->title, alertTitleFont(), ThemeColor::label);
    y += 6;
    drawCentred(alert_->message, alertMessageFont(), ThemeColor::label);
}

// --- SettingsAlertWindow ---

SettingsAlertWindow::SettingsAlertWindow(SettingsAlert alert) {
    // The window deletes itself when closed, so the pointer returned by present is valid only
    // until then.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Zembo"));
    // Each button's action is wrapped so the window closes after the action runs, whichever button
    // is pressed. An empty action just closes.
    for (SettingsButtonSpec& button : alert.buttons) {
        button.action = [this, action = std::move(button.action)] {
            if (action) action();
            close();
        };
    }
    overlay_ = new SettingsAlertOverlay(this, SettingsAlertOverlay::Placement::wholeWindow);
    overlay_->setAlert(alert);
    // The window takes the card's size, rounded up to whole pixels, and the overlay fills it.
    const QSizeF card = overlay_->cardSize();
    setFixedSize(static_cast<int>(std::ceil(card.width())), static_cast<int>(std::ceil(card.height())));
    overlay_->setGeometry(rect());
}

// The window owns itself through WA_DeleteOnClose. raise and activateWindow bring it in front and
// give it focus.
SettingsAlertWindow* SettingsAlertWindow::present(SettingsAlert alert) {
    auto* window = new SettingsAlertWindow(std::move(alert));
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// --- ZemboSettingsView ---

ZemboSettingsView::ZemboSettingsView(ZemboSettingsViewModel::Dependencies dependencies, QWidget* parent)
    : QWidget(parent), model_(std::make_unique<ZemboSettingsViewModel>(std::move(dependencies))) {
    // The window can shrink to kMinimumSize but never grows past kSize, the size it opens at.
    setObjectName(QStringLiteral("ZemboSettingsView"));
    setMinimumSize(kMinimumSize);
    setMaximumSize(kSize);
    resize(kSize);
    // The sidebar scrolls only in a window shorter than its content; its
    // slim scroller fits in the column's right padding.
    sidebarScroll_ = new QScrollArea(this);
    sidebarScroll_->setFrameShape(QFrame::NoFrame);
    sidebarScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    sidebarScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sidebarScroll_->viewport()->setAutoFillBackground(false);
    // The sidebar is created without a parent; setWidget reparents it into the scroll area.
    sidebar_ = new SettingsSidebar(*model_);
    sidebarScroll_->setWidget(sidebar_);
    sidebarScroll_->setAutoFillBackground(false);
    sidebarScroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A resizable widget keeps the content as wide as the viewport. The trailing stretch holds the
    // group at the top of a short page.
    scroll_->setWidgetResizable(true);
    scroll_->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(kPageMarginX, kPageMarginY, kPageMarginX, kPageMarginY);
    layout->setSpacing(24);
    group_ = new ZemboSettingsGroup(content);
    layout->addWidget(group_);
    layout->addStretch(1);
    scroll_->setWidget(content);
    // The window's own background shows through (setWidget turns filling on).
    content->setAutoFillBackground(false);
    scroll_->setAutoFillBackground(false);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));

    styleScrollBar();
    // The style sheet holds a fixed colour, so it is rebuilt whenever the colour scheme changes.
    onColorSchemeChange(*this, [this] { styleScrollBar(); });

    // Created after the columns, the overlay stacks above them among its siblings.
    overlay_ = new SettingsAlertOverlay(this);
    placeColumns();

    // Both signals funnel into the same deferred refresh, so a change to the page and a change to
    // the alert in one pass rebuild once.
    connect(model_.get(), &ZemboSettingsViewModel::pageChanged, this, &ZemboSettingsView::scheduleRefresh);
    connect(model_.get(), &ZemboSettingsViewModel::alertChanged, this, &ZemboSettingsView::scheduleRefresh);
    refreshNow();
}

ZemboSettingsView::~ZemboSettingsView() = default;

void ZemboSettingsView::scheduleRefresh() {
    // Controls change settings from their own click handlers: the page that
    // holds them is rebuilt afterwards, never under them.
    if (refreshPending_) return;
    // Any number of signals before the timer fires cause one refresh. A direct refreshNow clears
    // the flag, so the pending timer then does nothing.
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (refreshPending_) refreshNow();
    });
}

// The scroll position is reset only when the section changes, so rebuilding the same page after a
// control changes keeps the user's place.
void ZemboSettingsView::refreshNow() {
    refreshPending_ = false;
    const ZemboSettingsSection section = model_->selectedSection();
    group_->setPage(model_->page());
    if (section != shownSection_) {
        shownSection_ = section;
        scroll_->verticalScrollBar()->setValue(0);
    }
    sidebar_->update();
    refreshAlert();
}

void ZemboSettingsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeColumns();
}

void ZemboSettingsView::placeColumns() {
    const int columnWidth = static_cast<int>(SettingsSidebarLayout::kColumnWidth);
    sidebarScroll_->setGeometry(0, 0, columnWidth, height());
    // The sidebar is never shorter than minimumHeight, 612. In a shorter window its scroll area
    // scrolls; in a taller one the card moves to the foot.
    sidebar_->setColumnHeight(std::max(height(), static_cast<int>(std::ceil(SettingsSidebarLayout::minimumHeight()))));
    // The detail column starts one pixel past the sidebar, leaving x = 230 for the separator line
    // that paintEvent draws.
    const int detailLeft = columnWidth + 1;
    scroll_->setGeometry(detailLeft, 0, width() - detailLeft, height());
    // Narrower than its own size, the page gives its sides' margins to the rows.
    const int side = width() < kSize.width() ? kNarrowPageMarginX : kPageMarginX;
    scroll_->widget()->layout()->setContentsMargins(side, kPageMarginY, side, kPageMarginY);
    overlay_->setGeometry(rect());
}

// A slim, always visible scroller in the scheme's colours (the sidebar's
// shows only when it scrolls).
void ZemboSettingsView::styleScrollBar() {
    // The handle's colour, alpha included, is written into the sheet as rgba, so the tertiary
    // label colour's transparency carries over.
    const QColor handle = theme::color(ThemeColor::tertiaryLabel);
    const QString style =
        QStringLiteral(
            "QScrollBar:vertical { background: transparent; width: 11px; margin: 0; }"
            "QScrollBar::handle:vertical { background: rgba(%1, %2, %3, %4); border-radius: 3px;"
            " min-height: 32px; margin: 2px 3px 2px 2px; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
            .arg(handle.red())
            .arg(handle.green())
            .arg(handle.blue())
            .arg(handle.alpha());
    scroll_->verticalScrollBar()->setStyleSheet(style);
    sidebarScroll_->verticalScrollBar()->setStyleSheet(style);
}

std::unique_ptr<QFileDialog> ZemboSettingsView::exportDialog(QWidget* parent, const QString& proposedName) {
    // The Documents folder is used when it is known and exists; otherwise the dialog opens in the
    // home folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = QDir::homePath();
    }
    auto dialog = std::make_unique<QFileDialog>(parent, QStringLiteral("Export usage data as CSV"), folder);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("Comma-separated values (*.csv)"));
    // The default suffix adds ".csv" to a typed name that lacks it.
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    dialog->selectFile(proposedName);
    styleFileDialog(*dialog, currentColorScheme());
    return dialog;
}

// Shows the dialog modally. Cancelling or accepting with no file selected gives no path; otherwise
// the first selected file is returned. The unique_ptr deletes the dialog on return.
std::optional<QString> ZemboSettingsView::askForExportPath(QWidget* parent, const QString& proposedName) {
    const std::unique_ptr<QFileDialog> dialog = exportDialog(parent, proposedName);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog->selectedFiles().constFirst();
}

void ZemboSettingsView::refreshAlert() { overlay_->setAlert(model_->presentedAlert()); }

// Spontaneous show events come from the window system, for example when the window is restored.
// Only shows the program triggers itself call appear.
void ZemboSettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        model_->appear();
    }
}

// The whole window is filled first, then the sidebar's colour across the full column width, so it
// also lies behind the sidebar's scroller. The separator line is drawn last.
void ZemboSettingsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ColorScheme scheme = currentColorScheme();
    painter.fillRect(rect(), byScheme(scheme, theme::color(ThemeColor::windowBackground), QColor(Qt::white)));
    // The sidebar's colour also behind its scroller, when it shows.
    painter.fillRect(QRectF(0, 0, SettingsSidebarLayout::kColumnWidth, height()),
                     theme::color(ThemeColor::controlBackground));
    painter.fillRect(QRectF(SettingsSidebarLayout::kColumnWidth, 0, 1, height()), theme::color(ThemeColor::separator));
}

}  // namespace zembo

#include "moc_zembo_settings_view.cpp"
