/*
 * Paints and drives the settings controls: an on/off switch, two pop-up buttons and a push button.
 * Each control holds a SettingBinding or a button spec rather than a value of its own. Painting
 * reads the binding, and a click or menu choice writes to it and then asks for a repaint. Both
 * pop-ups share the face and chevron painters, and each click builds a fresh menu that is deleted
 * when it closes. setSpec and setBinding let a row keep an existing control and point it at new
 * data when its page is refreshed.
 */
#include "ui/settings/settings_inputs.h"

#include "ui/kit/drawing.h"
#include "ui/kit/fonts.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"

#include <QFontMetricsF>
#include <QIcon>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace zembo {

namespace m = settings_metrics;

namespace {

// '&' would mark a mnemonic in a menu entry.
QString menuText(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return escaped;
}

void paintPopupFace(QPainter& painter, const QRectF& rect) {
    drawing::fillPath(painter, drawing::roundedRect(rect, m::kPopupRadius), theme::color(ThemeColor::control));
}

// The chevron at the trailing edge; returns the space left for the rest.
QRectF paintChevron(QPainter& painter, const QRectF& content) {
    const double size = 11;
    const QRectF box(content.right() - size, content.center().y() - size / 2, size, size);
    symbols::draw(painter, box, QStringLiteral("chevron.up.chevron.down"), size, FontWeight::bold,
                  theme::color(ThemeColor::secondaryLabel));
    // The width is clamped at zero so a narrow button gets an empty text area, not a negative one.
    // The 8 is the gap between the text and the chevron.
    return QRectF(content.left(), content.top(), std::max(0.0, box.left() - 8 - content.left()), content.height());
}

QFont popupFont() { return fonts::font(14, FontWeight::medium); }

}  // namespace

// --- ZemboSettingsSwitch ---

ZemboSettingsSwitch::ZemboSettingsSwitch(SettingBinding<bool> isOn, QWidget* parent)
    : QAbstractButton(parent), binding_(std::move(isOn)) {
    setFixedSize(kSize);
    // With checkability off and nextCheckState doing nothing, Qt never toggles a state of its own,
    // so the binding alone decides on or off.
    setCheckable(false);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The new value is derived from what the binding reads now, so two quick clicks flip the
        // value and flip it back.
        binding_.set(!binding_.get());
        update();
    });
}

void ZemboSettingsSwitch::setBinding(SettingBinding<bool> isOn) {
    binding_ = std::move(isOn);
    update();
}

void ZemboSettingsSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool on = binding_.get();
    // The half-pixel inset puts the 1px separator stroke on pixel centres under antialiasing.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const ColorScheme scheme = currentColorScheme();
    const QColor offTrack = byScheme(scheme, theme::white(0.16), theme::black(0.09));
    drawing::fillPath(painter, drawing::capsule(track), on ? theme::controlAccent() : offTrack);
    if (!on) {
        drawing::strokePath(painter, drawing::capsule(track), theme::color(ThemeColor::separator), 1);
    }
    // The knob is 3 smaller than the track, leaving 1.5 on each side. At the fixed 38x22 size the
    // track is 21 high, so the knob is 18 and starts at left+1.5 when off or right-19.5 when on.
    const double knob = track.height() - 3;
    const double x = on ? track.right() - 1.5 - knob : track.left() + 1.5;
    const QRectF knobRect(x, track.top() + 1.5, knob, knob);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::black(0.12));
    // A slightly larger ellipse, shifted half a pixel down in translucent black, is drawn before
    // the knob as its shadow.
    painter.drawEllipse(knobRect.translated(0, 0.5).adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.setBrush(byScheme(scheme, QColor(230, 230, 230), QColor(Qt::white)));
    painter.drawEllipse(knobRect);
}

// --- ZemboSettingsPopup ---

ZemboSettingsPopup::ZemboSettingsPopup(SettingBinding<QString> selection, std::vector<ZemboSettingsPopupOption> options,
                                       double width, QWidget* parent)
    : KitButton(parent) {
    setSpec(std::move(selection), std::move(options), width);
    setPainter([this](QPainter& painter, const KitButton&) { paintButton(painter); });
    connect(this, &QAbstractButton::clicked, this, &ZemboSettingsPopup::openMenu);
}

void ZemboSettingsPopup::setSpec(SettingBinding<QString> selection, std::vector<ZemboSettingsPopupOption> options,
                                 double width) {
    selection_ = std::move(selection);
    options_ = std::move(options);
    // The width is truncated to whole pixels; the height is always the fixed pop-up height.
    setFixedHint(QSize(static_cast<int>(width), static_cast<int>(m::kPopupHeight)));
    update();
}

QString ZemboSettingsPopup::buttonTitle() const { return popupButtonTitle(options_, selection_.get()); }

void ZemboSettingsPopup::paintButton(QPainter& painter) {
    const QRectF bounds(rect());
    paintPopupFace(painter, bounds);
    QRectF content = bounds.adjusted(m::kPopupPaddingX, 0, -m::kPopupPaddingX, 0);
    // The chevron is painted first, and its returned rectangle is the only space left for the
    // symbol and title.
    content = paintChevron(painter, content);
    const ZemboSettingsPopupOption* selected = selectedPopupOption(options_, selection_.get());
    if (selected && selected->symbolName) {
        const double size = 12;
        const QRectF box(content.left(), content.center().y() - size / 2, size, size);
        symbols::draw(painter, box, *selected->symbolName, size, FontWeight::semibold,
                      theme::color(ThemeColor::secondaryLabel));
        // The title starts 8 to the right of the symbol box, so a symbol costs 20 of title width.
        content.setLeft(box.right() + 8);
    }
    fonts::drawFittedText(painter, content, Qt::AlignLeft | Qt::AlignVCenter, buttonTitle(), popupFont(),
                          theme::color(ThemeColor::label), m::kPopupTitleMinimumScale);
}

QMenu* ZemboSettingsPopup::makeMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    for (const ZemboSettingsPopupOption& option : options_) {
        QAction* action = menu->addAction(menuText(option.title));
        if (option.symbolName) {
            action->setIcon(symbols::icon(*option.symbolName, 14, FontWeight::regular, theme::color(ThemeColor::label),
                                          devicePixelRatioF()));
        }
        // Each action captures its own copy of the binding and id, so a choice still writes to the
        // binding that built the menu even if setSpec replaces selection_ while the menu is open.
        SettingBinding<QString> selection = selection_;
        const QString id = option.id;
        // With the menu as context object, the connection ends when the menu is deleted.
        connect(action, &QAction::triggered, menu, [this, selection, id] {
            selection.set(id);
            update();
        });
    }
    return menu;
}

void ZemboSettingsPopup::openMenu() {
    QMenu* menu = makeMenu(this);
    // WA_DeleteOnClose frees the menu built for this click. popup returns at once and places the
    // menu at the button's lower-left corner.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mapToGlobal(QPoint(0, height())));
}

// --- ZemboSettingsHourPopup ---

ZemboSettingsHourPopup::ZemboSettingsHourPopup(SettingBinding<qint64> selection, double width, QWidget* parent)
    : KitButton(parent) {
    setSpec(std::move(selection), width);
    setPainter([this](QPainter& painter, const KitButton&) { paintButton(painter); });
    connect(this, &QAbstractButton::clicked, this, &ZemboSettingsHourPopup::openMenu);
}

void ZemboSettingsHourPopup::setSpec(SettingBinding<qint64> selection, double width) {
    selection_ = std::move(selection);
    setFixedHint(QSize(static_cast<int>(width), static_cast<int>(m::kPopupHeight)));
    update();
}

QString ZemboSettingsHourPopup::buttonTitle() const { return hourTitle(selection_.get()); }

void ZemboSettingsHourPopup::paintButton(QPainter& painter) {
    const QRectF bounds(rect());
    paintPopupFace(painter, bounds);
    QRectF content = bounds.adjusted(m::kPopupPaddingX, 0, -m::kPopupPaddingX, 0);
    content = paintChevron(painter, content);
    // No shrinking: the hour always fits.
    fonts::drawFittedText(painter, content, Qt::AlignLeft | Qt::AlignVCenter, buttonTitle(), popupFont(),
                          theme::color(ThemeColor::label), 1.0);
}

QMenu* ZemboSettingsHourPopup::makeMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    for (const qint64 hour : hourMenuEntries()) {
        QAction* action = menu->addAction(hourTitle(hour));
        SettingBinding<qint64> selection = selection_;
        // As with the option pop-up, each entry captures a copy of the binding and its own hour,
        // and it writes even when that hour is already selected.
        connect(action, &QAction::triggered, menu, [this, selection, hour] {
            selection.set(hour);
            update();
        });
    }
    return menu;
}

void ZemboSettingsHourPopup::openMenu() {
    QMenu* menu = makeMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mapToGlobal(QPoint(0, height())));
}

// --- SettingsPushButton ---

SettingsPushButton::SettingsPushButton(const SettingsButtonSpec& spec, QWidget* parent) : KitButton(parent) {
    setSpec(spec);
    setPainter([this](QPainter& painter, const KitButton&) { paintButton(painter); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A disabled spec never runs its action, even though setSpec also disables the widget
        // itself.
        if (spec_.enabled && spec_.action) {
            // The action may rebuild the page that holds this button.
            const std::function<void()> action = spec_.action;
            action();
        }
    });
}

void SettingsPushButton::setSpec(const SettingsButtonSpec& spec) {
    spec_ = spec;
    setEnabled(spec_.enabled);
    const QFontMetricsF metrics(fonts::font(13, FontWeight::medium));
    // The width is the title's advance in the drawn font, plus 28 of padding, with a minimum of
    // 64. For example, a title 50 wide gives 78, and one 20 wide gives 64.
    const int width = std::max(64, static_cast<int>(std::ceil(metrics.horizontalAdvance(spec_.title))) + 28);
    setFixedHint(QSize(width, static_cast<int>(kHeight)));
    update();
}

void SettingsPushButton::paintButton(QPainter& painter) {
    // The bottom is inset 1 so the shadow path, drawn half a pixel lower, still fits inside the
    // widget.
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.0);
    const QPainterPath path = drawing::roundedRect(face, 6);
    const ColorScheme scheme = currentColorScheme();
    // The shadow is stronger in the dark scheme (0.3) than in the light one (0.08).
    painter.fillPath(path.translated(0, 0.5), theme::black(byScheme(scheme, 0.3, 0.08)));
    drawing::fillPath(
        painter, path,
        byScheme(scheme, theme::white(isDown() ? 0.32 : 0.22), isDown() ? QColor(236, 236, 236) : QColor(Qt::white)));
    drawing::strokePath(painter, path, theme::color(ThemeColor::separator), 1);
    QColor text = spec_.role == SettingsButtonRole::destructive ? theme::color(ThemeColor::systemRed)
                                                                : theme::color(ThemeColor::label);
    // Being disabled overrides the role, so a disabled destructive button is grey, not red.
    if (!spec_.enabled) {
        text = theme::color(ThemeColor::tertiaryLabel);
    }
    // The title may shrink to 80% of its size before it is cut.
    fonts::drawFittedText(painter, face, Qt::AlignHCenter | Qt::AlignVCenter, spec_.title,
                          fonts::font(13, FontWeight::medium), text, 0.8);
}

}  // namespace zembo

#include "moc_settings_inputs.cpp"
