/*
 * Creates its RollingNumberText on the first setText and forwards later texts and geometry to it.
 * Before that, text returns empty and naturalWidth returns zero. A colour-scheme hook resets the
 * widget's foreground from the colour function.
 */
#include "ui/charts/rolling_figure.h"

#include "ui/kit/rolling_number_text.h"
#include "ui/kit/theme.h"

namespace zembo {

RollingFigure::RollingFigure(QWidget* parent, QFont font, std::function<QColor()> color, double minimumScaleFactor)
    : QObject(parent),
      parent_(parent),
      font_(std::move(font)),
      color_(std::move(color)),
      minimumScaleFactor_(minimumScaleFactor) {
    onColorSchemeChange(*parent, *this, [this] {
        if (widget_) {
            widget_->setForegroundColor(color_());
        }
    });
}

// The widget's parent is the owner widget, not this object, so it is deleted here; the QPointer
// reads null once the widget is gone, and deleting null does nothing.
RollingFigure::~RollingFigure() { delete widget_.data(); }

void RollingFigure::setText(const QString& text, double value) {
    if (widget_) {
        widget_->setText(text, value);
        return;
    }
    // The first text creates the widget, so it stands at once; later calls go to setText on the
    // existing widget and roll.
    widget_ = new RollingNumberText(text, value, font_, color_(), minimumScaleFactor_, parent_);
    // The charts' one-line texts draw their letters closer before they are cut.
    widget_->setTightening(fonts::Tightening::allowed);
    widget_->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget_->show();
}

QString RollingFigure::text() const { return widget_ ? widget_->text() : QString(); }

int RollingFigure::naturalWidth() const { return widget_ ? widget_->sizeHint().width() : 0; }

void RollingFigure::setGeometry(const QRect& rect) {
    if (widget_) {
        widget_->setGeometry(rect);
    }
}

}  // namespace zembo

#include "moc_rolling_figure.cpp"
