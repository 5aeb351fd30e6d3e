/*
 * A widget that draws one month page from the month_calendar functions and turns a click into a
 * chosen day. It holds the shown month and the draft's two ends; setMonth and setSelection store
 * them and schedule a repaint. Each paint recomputes title, header and all 42 cells from those
 * values, a fresh calendar from the source, and the clock's current time. A press records the cell
 * under the pointer, and the day is reported only when a left-button release lands on that same
 * cell.
 */
#include "ui/controls/month_calendar_view.h"

#include "ui/kit/fonts.h"
#include "ui/kit/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace zembo {

namespace mc = month_calendar;

// month_ starts at the clock's current instant; this works because clock_ is declared, and so
// bound, before month_.
MonthCalendarView::MonthCalendarView(std::function<void(Date)> onSelect, QWidget* parent, const Clock& clock,
                                     CustomRangeDraft::CalendarSource calendar, QLocale locale)
    : QWidget(parent),
      onSelect_(std::move(onSelect)),
      clock_(clock),
      calendar_(std::move(calendar)),
      locale_(std::move(locale)),
      month_(clock_.now()) {
    // The size is fixed to the page size, so the model's frames, laid out for 330 by 292, match
    // the widget exactly.
    setFixedSize(sizeHint());
}

QSize MonthCalendarView::sizeHint() const { return mc::kPageSize.toSize(); }

void MonthCalendarView::setMonth(Date month) {
    month_ = month;
    update();
}

void MonthCalendarView::setSelection(std::optional<Date> start, std::optional<Date> end) {
    start_ = start;
    end_ = end;
    update();
}

// The calendar source is called on every use, so a changed first weekday or time zone is picked
// up.
std::vector<CalendarDay> MonthCalendarView::days() const { return mc::calendarDays(month_, calendar_()); }

void MonthCalendarView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const ColorScheme scheme = currentColorScheme();
    // The calendar is fetched once per paint, so the title, header and days all use the same
    // calendar.
    const Calendar calendar = calendar_();
    fonts::drawFittedText(painter, mc::titleRect(), Qt::AlignCenter, mc::title(month_, locale_, calendar.timeZone()),
                          fonts::font(13, FontWeight::semibold), theme::color(ThemeColor::label, scheme));
    const QStringList symbols = mc::weekdaySymbols(locale_, calendar.firstWeekday());
    const QFont headerFont = fonts::font(10, FontWeight::medium);
    for (int column = 0; column < symbols.size(); ++column) {
        fonts::drawFittedText(painter, mc::headerRect(column), Qt::AlignCenter, symbols[column], headerFont,
                              theme::color(ThemeColor::secondaryLabel, scheme));
    }
    const Date now = clock_.now();
    const std::vector<CalendarDay> page = mc::calendarDays(month_, calendar);
    for (int index = 0; index < static_cast<int>(page.size()); ++index) {
        const CalendarDay& day = page[static_cast<std::size_t>(index)];
        // Cells are drawn bottom to top: the range disc, then the today ring, then the selection
        // disc, then the number. Each step resets the pen so the next fill has no outline.
        const mc::DayLook look = mc::dayLook(day, mc::dayState(day, start_, end_, now, calendar), scheme);
        const QRectF cell = mc::dayRect(index);
        painter.setPen(Qt::NoPen);
        if (look.rangeDisc) {
            painter.setBrush(theme::color(*look.rangeDisc, scheme));
            painter.drawEllipse(cell);
        }
        if (look.todayRing) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(theme::color(*look.todayRing, scheme), 1.0));
            painter.drawEllipse(cell);  // the line centred on the outline
            painter.setPen(Qt::NoPen);
        }
        // The selection disc is always drawn; it is clear for a day that is not selected.
        painter.setBrush(theme::color(look.selectionDisc, scheme));
        painter.drawEllipse(cell);
        fonts::drawFittedText(painter, cell, Qt::AlignCenter, mc::dayNumberText(day, calendar),
                              fonts::font(11, look.weight), theme::color(look.number, scheme));
    }
}

void MonthCalendarView::mousePressEvent(QMouseEvent* event) {
    // A press outside every cell stores none, so no release can select afterwards.
    pressed_ = mc::dayIndexAt(event->position());
    event->accept();
}

void MonthCalendarView::mouseReleaseEvent(QMouseEvent* event) {
    const std::optional<int> released = mc::dayIndexAt(event->position());
    // The press is cleared on every release, whatever the button, so a stale press cannot pair
    // with a later release.
    const std::optional<int> pressed = std::exchange(pressed_, std::nullopt);
    // A drag from one cell to another, a release outside the grid, or any button but the left one
    // does nothing.
    if (!released || released != pressed || event->button() != Qt::LeftButton) return;
    const std::vector<CalendarDay> page = days();
    if (*released >= static_cast<int>(page.size())) return;
    const CalendarDay& day = page[static_cast<std::size_t>(*released)];
    // Days from the neighbouring months, and a missing callback, are ignored.
    if (day.isInDisplayedMonth && onSelect_) onSelect_(day.date);
}

}  // namespace zembo

#include "moc_month_calendar_view.cpp"
