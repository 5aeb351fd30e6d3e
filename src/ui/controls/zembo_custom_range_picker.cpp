/*
 * Lays out the custom range card: a column of nine preset rows, two month pages side by side with
 * month step buttons, and a footer holding start and end date fields plus Cancel and Apply.
 * Editing state lives in draft_, which is built from the environment's clock and calendar. Each
 * user action is forwarded to draft_ and followed by refresh(), which pushes the draft back into
 * the pages, the fields, the Apply button's enabled state and the preset highlights. Field writes
 * made by refresh are fenced by syncingFields_ so they do not feed back into the draft. Showing
 * the card resets the draft.
 */
#include "ui/controls/zembo_custom_range_picker.h"

#include "ui/controls/month_calendar_view.h"
#include "ui/controls/range_action_button.h"
#include "ui/kit/drawing.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionSpinBox>

#include <cmath>

namespace zembo {

namespace {

// The date fields draw their text and nothing around it. The application's
// style would still paint their box, empty as it is, into an image that it
// keeps in the global pixmap cache under the palette's cache key, which
// every field made and every change of its colours gets anew: each opening
// of the picker and each tap in it left images there that nothing drew
// again, megabytes before the cache let go of any.
class FrameLessFieldStyle final : public QProxyStyle {
public:
    // Over a style of the application's own kind.
    explicit FrameLessFieldStyle(const QString& key) : QProxyStyle(key) {}

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        const auto* box = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        if (control == CC_SpinBox && box && !box->frame && box->buttonSymbols == QAbstractSpinBox::NoButtons) return;
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

QStyle* frameLessFieldStyle() {
    // The QPointer turns null if the style is destroyed, so a later call builds a new one.
    // Otherwise every field of every picker shares this one instance.
    static QPointer<FrameLessFieldStyle> style;
    if (!style) {
        // The style is built over the current application style's name and parented to qApp, which
        // ties its lifetime to the application instead of to any field.
        style = new FrameLessFieldStyle(QApplication::style()->name());
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

namespace range_picker {

namespace {
// The upper area is the card minus the footer and the 1-pixel divider above the footer. The footer
// begins just below that divider.
constexpr double kUpperHeight = kCardSize.height() - kFooterHeight - 1.0;
constexpr double kFooterTop = kUpperHeight + 1.0;
constexpr double kFooterPadding = 18.0;
constexpr double kFieldHeight = 32.0;
constexpr double kFieldWidth = 150.0;
constexpr double kDashWidth = 14.0;
constexpr double kMonthButton = 26.0;
}  // namespace

QRectF presetRowRect(int index) {
    // The column (24 above, nine rows 4 apart, 14 below) is taller than the
    // area above the footer; centred in it, it overflows evenly at both ends.
    const double columnHeight = 24.0 + 9 * kPresetRowHeight + 8 * 4.0 + 14.0;
    // With row height h, the column is 9h + 70 tall, and row i's top is (kUpperHeight − 9h − 70) /
    // 2 + 24 + i(h + 4).
    const double top = (kUpperHeight - columnHeight) / 2.0 + 24.0;
    return {14.0, top + index * (kPresetRowHeight + 4.0), kPresetColumnWidth - 28.0, kPresetRowHeight};
}

ViewColor cardBackground(ColorScheme scheme) {
    return byScheme(scheme, ViewColor::srgb(0.105, 0.105, 0.11), ViewColor::white());
}

ViewColor presetHighlight(ColorScheme scheme) {
    return byScheme(scheme, ViewColor::white(0.09), ViewColor::black(0.04));
}

ViewColor footerBackground(ColorScheme scheme) {
    return byScheme(scheme, ViewColor::white(0.11), ViewColor::black(0.025));
}

double dividerOpacity(bool besideCalendars, ColorScheme scheme) {
    // Between the two pages the line is fainter than around the column and footer.
    return besideCalendars ? byScheme(scheme, 0.35, 0.45) : byScheme(scheme, 0.45, 0.55);
}

}  // namespace range_picker

namespace rp = range_picker;

RangePickerEnvironment RangePickerEnvironment::of(const Clock& clock, const UserDefaults& defaults) {
    // The lambda holds `defaults` by reference and rebuilds the calendar from it on each call.
    // Both `defaults` and `clock` must therefore outlive the environment.
    return {&clock, [&defaults] { return configuredCalendar(defaults); }};
}

ZemboCustomRangePicker::ZemboCustomRangePicker(Binding<ZemboCustomRange> range, std::function<void()> onCancel,
                                               std::function<void()> onApply, QWidget* parent,
                                               RangePickerEnvironment environment)
    : QWidget(parent),
      range_(std::move(range)),
      onCancel_(std::move(onCancel)),
      onApply_(std::move(onApply)),
      environment_(std::move(environment)),
      draft_(*environment_.clock, environment_.calendar) {
    setFixedSize(sizeHint());
    // The card's background is painted in paintEvent, not by the widget style.
    setAttribute(Qt::WA_StyledBackground, false);

    const QFont presetFont = fonts::font(12, FontWeight::medium);
    for (const RangePreset preset : kAllRangePresets) {
        auto* button = new KitButton(this);
        // The enum's values run in the same order as kAllRangePresets. Each presets_ slot and
        // presetRowRect(index) therefore line up with the preset's position in the column.
        const auto index = static_cast<int>(preset);
        presets_[static_cast<std::size_t>(index)] = button;
        button->setText(title(preset));
        button->setFixedHint(rp::presetRowRect(index).size().toSize());
        button->move(static_cast<int>(rp::presetRowRect(index).left()),
                     static_cast<int>(std::floor(rp::presetRowRect(index).top())));
        button->setPainter([this, preset, presetFont](QPainter& p, const KitButton& self) {
            const ColorScheme scheme = currentColorScheme();
            const QRectF frame(self.rect());
            // The highlight is decided anew on every paint from draft_. This is why refresh()
            // repaints every preset button.
            if (draft_.selectedPreset() == preset) {
                drawing::fillPath(p, drawing::roundedRect(frame, 8.0),
                                  theme::color(rp::presetHighlight(scheme), scheme));
            }
            fonts::drawFittedText(p, frame.adjusted(12, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter, self.text(),
                                  presetFont, theme::color(ThemeColor::label, scheme));
        });
        connect(button, &QAbstractButton::clicked, this, [this, preset] { selectPreset(preset); });
    }

    const double pageLeft = rp::kPresetColumnWidth + 1.0;
    for (int i = 0; i < 2; ++i) {
        auto* page = new MonthCalendarView([this](Date day) { selectDay(day); }, this, *environment_.clock,
                                           environment_.calendar, environment_.locale);
        page->move(static_cast<int>(pageLeft + i * (month_calendar::kPageSize.width() + 1.0)), 0);
        pages_[static_cast<std::size_t>(i)] = page;
    }

    auto monthButton = [this](const QString& symbol, int direction) {
        auto* button = new KitButton(this);
        button->setFixedHint(QSize(static_cast<int>(rp::kMonthButton), static_cast<int>(rp::kMonthButton)));
        button->setPainter([symbol](QPainter& p, const KitButton& self) {
            symbols::draw(p, QRectF(self.rect()), symbol, 11, FontWeight::bold,
                          theme::color(ThemeColor::secondaryLabel));
        });
        // A direction of -1 or +1 moves the visible months by one month back or forward.
        connect(button, &QAbstractButton::clicked, this, [this, direction] { shiftVisibleMonth(direction); });
        return button;
    };
    previous_ = monthButton(QStringLiteral("chevron.left"), -1);
    next_ = monthButton(QStringLiteral("chevron.right"), 1);
    previous_->move(static_cast<int>(pageLeft + 12), 13);
    // The previous button sits 12 px inside the first page, and the next button sits 12 px inside
    // the card's right edge. Both are 13 px from the top.
    next_->move(static_cast<int>(rp::kCardSize.width() - 12 - rp::kMonthButton), 13);
    // The month pages lie under the buttons' corners: keep the buttons on top.
    previous_->raise();
    next_->raise();

    auto field = [this] {
        auto* edit = new QDateTimeEdit(this);
        edit->setTimeSpec(Qt::UTC);  // carries the calendar's wall time, see writeField
        // Removing ":ss" hides the seconds. writeField and readField keep only hours and minutes
        // as well.
        edit->setDisplayFormat(environment_.locale.dateFormat(QLocale::ShortFormat) + QStringLiteral(", ") +
                               environment_.locale.timeFormat(QLocale::ShortFormat).remove(QStringLiteral(":ss")));
        edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
        edit->setFrame(false);
        edit->setStyle(frameLessFieldStyle());
        edit->setAlignment(Qt::AlignCenter);
        edit->setFont(fonts::font(12, FontWeight::regular));
        edit->setFixedSize(static_cast<int>(rp::kFieldWidth), 22);
        edit->setAttribute(Qt::WA_TranslucentBackground);
        edit->setAutoFillBackground(false);
        return edit;
    };
    startField_ = field();
    endField_ = field();
    // The fields are 22 px high and centred vertically in the footer, with the top truncated to a
    // whole pixel.
    const int fieldTop = static_cast<int>(rp::kFooterTop + (rp::kFooterHeight - 22) / 2.0);
    startField_->move(static_cast<int>(rp::kFooterPadding), fieldTop);
    // The end field's left edge is 18 + 150 + 6 + 14 + 6 = 194, which leaves a 14-px slot for the
    // dash with 6 px on each side.
    endField_->move(static_cast<int>(rp::kFooterPadding + rp::kFieldWidth + 6 + rp::kDashWidth + 6), fieldTop);
    connect(startField_, &QDateTimeEdit::dateTimeChanged, this, [this] {
        // While refresh() writes the fields, syncingFields_ is true. Their change signals are then
        // ignored instead of re-entering setFooterStart and setFooterEnd.
        if (!syncingFields_) setFooterStart(readField(startField_));
    });
    connect(endField_, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!syncingFields_) setFooterEnd(readField(endField_));
    });

    cancelButton_ = new RangeActionButton(QStringLiteral("Cancel"), false, this);
    apply_ = new RangeActionButton(QStringLiteral("Apply"), true, this);
    const int buttonTop = static_cast<int>(rp::kFooterTop + (rp::kFooterHeight - 32) / 2.0);
    // Apply's right edge is 18 px from the card's right edge, and Cancel sits 8 px to its left.
    // Both positions use each button's current width.
    apply_->move(static_cast<int>(rp::kCardSize.width() - rp::kFooterPadding) - apply_->width(), buttonTop);
    cancelButton_->move(apply_->x() - 8 - cancelButton_->width(), buttonTop);
    connect(cancelButton_, &QAbstractButton::clicked, this, [this] { cancel(); });
    connect(apply_, &QAbstractButton::clicked, this, [this] { applyRange(); });

    // This brings the pages, fields and Apply state in line with draft_ before the first show.
    refresh();
}

QSize ZemboCustomRangePicker::sizeHint() const { return rp::kCardSize.toSize(); }

void ZemboCustomRangePicker::showEvent(QShowEvent*) {
    // Because the draft is reset on every show, a reopened card starts from draft_'s reset state
    // and not from edits that were never applied.
    draft_.resetDraft();
    refresh();
    // Each time the card shows, no control of its window starts out
    // focused, the footer's date fields least of all.
    if (QWidget* focused = window()->focusWidget()) focused->clearFocus();
}

void ZemboCustomRangePicker::selectPreset(RangePreset preset) {
    draft_.selectPreset(preset);
    refresh();
}

void ZemboCustomRangePicker::selectDay(Date day) {
    draft_.selectDay(day);
    refresh();
}

void ZemboCustomRangePicker::setFooterStart(Date value) {
    draft_.setFooterStart(value);
    refresh();
}

void ZemboCustomRangePicker::setFooterEnd(Date value) {
    draft_.setFooterEnd(value);
    refresh();
}

void ZemboCustomRangePicker::shiftVisibleMonth(int months) {
    draft_.shiftVisibleMonth(months);
    refresh();
}

void ZemboCustomRangePicker::applyRange() {
    // onApply_ runs only when draft_.applyRange reports success. A null callback is skipped.
    if (draft_.applyRange(range_) && onApply_) onApply_();
}

void ZemboCustomRangePicker::cancel() {
    if (onCancel_) onCancel_();
}

void ZemboCustomRangePicker::writeField(QDateTimeEdit* field, Date value) {
    // The field shows the calendar's wall time, carried as UTC so that the
    // system's own time zone plays no part.
    const QDateTime local = draft_.calendar().localDateTime(value);
    // Seconds and milliseconds are dropped. The UTC spec keeps QDateTimeEdit from shifting the
    // wall time through the system time zone.
    field->setDateTime(QDateTime(local.date(), QTime(local.time().hour(), local.time().minute()), Qt::UTC));
}

Date ZemboCustomRangePicker::readField(const QDateTimeEdit* field) const {
    const QDateTime wall = field->dateTime();
    // The wall date and hour:minute go back through the calendar's firstValidInstant. As in
    // writeField, seconds are dropped.
    return draft_.calendar().firstValidInstant(wall.date(), QTime(wall.time().hour(), wall.time().minute()));
}

void ZemboCustomRangePicker::refresh() {
    pages_[0]->setMonth(draft_.visibleMonth());
    // The second page always shows the month after the first.
    pages_[1]->setMonth(draft_.nextMonth());
    for (MonthCalendarView* page : pages_) page->setSelection(draft_.draftStart(), draft_.draftEnd());
    syncingFields_ = true;
    writeField(startField_, draft_.footerStartDate());
    writeField(endField_, draft_.footerEndDate());
    syncingFields_ = false;
    // The palette is reapplied on every refresh, with text in the theme's current label colour and
    // a transparent base and window. The rounded boxes from paintEvent then show through the
    // fields.
    QPalette palette = startField_->palette();
    palette.setColor(QPalette::Text, theme::color(ThemeColor::label));
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    startField_->setPalette(palette);
    endField_->setPalette(palette);
    apply_->setEnabled(draft_.canApply());
    for (KitButton* button : presets_) button->update();
    update();
}

void ZemboCustomRangePicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = currentColorScheme();
    const QRectF card(QPointF(0, 0), rp::kCardSize);
    const QPainterPath shape = drawing::roundedRect(card, rp::kCornerRadius);
    // Clipping to the rounded shape keeps every later fill, including the square footer, inside
    // the card's corners.
    painter.setClipPath(shape);
    drawing::fillPath(painter, shape, theme::color(rp::cardBackground(scheme), scheme));

    const QColor separator = theme::color(ThemeColor::separator, scheme);
    auto line = [&](const QRectF& rect, bool besideCalendars) {
        painter.fillRect(rect, theme::withOpacity(separator, rp::dividerOpacity(besideCalendars, scheme)));
    };
    // Three separators are drawn: right of the preset column, between the two pages, and above the
    // footer.
    line(QRectF(rp::kPresetColumnWidth, 0, 1, rp::kUpperHeight), false);
    line(QRectF(rp::kPresetColumnWidth + 1 + month_calendar::kPageSize.width(), 0, 1, rp::kUpperHeight), true);
    line(QRectF(0, rp::kUpperHeight, card.width(), 1), false);

    const QRectF footer(0, rp::kFooterTop, card.width(), rp::kFooterHeight);
    painter.fillRect(footer, theme::color(rp::footerBackground(scheme), scheme));
    // The two fields in compact rounded boxes, joined by a dash.
    for (const QDateTimeEdit* field : {startField_, endField_}) {
        // Each box extends 2 px sideways and 3 px up and down around its field, so a 22-px field
        // gets a 28-px box.
        const QRectF box = QRectF(field->geometry()).adjusted(-2, -3, 2, 3);
        drawing::fillPath(painter, drawing::roundedRect(box, 6.0),
                          theme::color(byScheme(scheme, ViewColor::white(0.10), ViewColor::black(0.05)), scheme));
    }
    // geometry().right() is the field's last pixel, hence the +1. The dash starts at 18 + 150 + 6
    // = 174, and 174 + 14 + 6 lands on the end field at 194. It shares the buttons' 32-px height
    // and top.
    const QRectF dash(startField_->geometry().right() + 1 + 6, rp::kFooterTop + (rp::kFooterHeight - 32) / 2.0,
                      rp::kDashWidth, 32);
    fonts::drawFittedText(painter, dash, Qt::AlignCenter, QStringLiteral("\u2014"), fonts::font(12),
                          theme::color(ThemeColor::secondaryLabel, scheme));
}

}  // namespace zembo

#include "moc_zembo_custom_range_picker.cpp"
