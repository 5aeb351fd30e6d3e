#pragma once

#include "platform/clock.h"
#include "ui/controls/custom_range_draft.h"
#include "ui/controls/month_calendar_model.h"

#include <QLocale>
#include <QWidget>

#include <functional>
#include <optional>

namespace zembo {

// One 330 by 292 month page: the month's title, the weekday header from the
// configured first weekday, and six weeks of days with the draft range drawn
// on them. A click on a day of the page's own month reports that day's first
// instant; the days of the neighbouring months do not respond.
class MonthCalendarView final : public QWidget {
    Q_OBJECT
public:
    MonthCalendarView(std::function<void(Date)> onSelect, QWidget* parent, const Clock& clock,
                      CustomRangeDraft::CalendarSource calendar, QLocale locale = QLocale::system());

    // Any instant in the month to show, and the draft's ends.
    void setMonth(Date month);
    void setSelection(std::optional<Date> start, std::optional<Date> end);
    Date month() const { return month_; }
    std::vector<CalendarDay> days() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void(Date)> onSelect_;
    const Clock& clock_;
    CustomRangeDraft::CalendarSource calendar_;
    QLocale locale_;
    Date month_;
    std::optional<Date> start_;
    std::optional<Date> end_;
    std::optional<int> pressed_;
};

}  // namespace zembo
