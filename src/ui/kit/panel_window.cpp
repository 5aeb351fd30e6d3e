/*
 * Makes a widget's top-level window a frameless, translucent panel, and reports when that window
 * gains or loses activation. The configurator and the activity monitor are invisible zero-size
 * helpers placed inside a view. They act through tasks posted to the Scheduler, so they reach the
 * window the view sits in once it is embedded. On every parent change they post again, reaching
 * the new window.
 */
#include "ui/kit/panel_window.h"

#include <QEvent>

namespace zembo {

void configurePanelWindow(QWidget* window) {
    if (!window) return;
    // Together these three leave the window's background unpainted, so translucent content shows
    // what is behind it.
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setAttribute(Qt::WA_NoSystemBackground);
    window->setAutoFillBackground(false);
    if (!window->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        // Changing the flags of a shown window hides it: show it again.
        const bool wasVisible = window->isVisible();
        window->setWindowFlag(Qt::FramelessWindowHint, true);
        // Only a window that was already visible is shown again; a hidden one stays hidden.
        if (wasVisible) window->show();
    }
}

PanelWindowConfigurator::PanelWindowConfigurator(QWidget* parent, Scheduler& scheduler)
    : QWidget(parent), scheduler_(scheduler) {
    // A zero-size helper that lets mouse events pass through, so it never affects layout or input.
    setFixedSize(0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    scheduleConfiguration();
}

bool PanelWindowConfigurator::event(QEvent* event) {
    // Re-parenting can move it into another window, which must be configured too.
    if (event->type() == QEvent::ParentChange) scheduleConfiguration();
    return QWidget::event(event);
}

void PanelWindowConfigurator::scheduleConfiguration() {
    // The window is read when the task runs: a view just made is configured
    // once it is in its window.
    QPointer<PanelWindowConfigurator> self(this);
    scheduler_.post([self] {
        // Without a parent, window() would be the helper itself, so nothing is configured.
        if (self && self->parentWidget()) configurePanelWindow(self->window());
    });
}

PanelWindowActivityMonitor::PanelWindowActivityMonitor(std::function<void()> onOpen, std::function<void()> onClose,
                                                       QWidget* parent, Scheduler& scheduler)
    : QWidget(parent), scheduler_(scheduler), activity_(std::move(onOpen), std::move(onClose)) {
    setFixedSize(0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    scheduleAttach();
}

PanelWindowActivityMonitor::~PanelWindowActivityMonitor() {
    // The filter is removed from the observed window, which may outlive the monitor.
    if (observed_) observed_->removeEventFilter(this);
    activity_.detach();
}

void PanelWindowActivityMonitor::setCallbacks(std::function<void()> onOpen, std::function<void()> onClose) {
    activity_.setCallbacks(std::move(onOpen), std::move(onClose));
}

bool PanelWindowActivityMonitor::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) scheduleAttach();
    return QWidget::event(event);
}

void PanelWindowActivityMonitor::scheduleAttach() {
    QPointer<PanelWindowActivityMonitor> self(this);
    scheduler_.post([self] {
        if (self) self->attach(self->parentWidget() ? self->window() : nullptr);
    });
}

void PanelWindowActivityMonitor::attach(QWidget* window) {
    // The filter is swapped only when the window changes. The activity is re-attached every time
    // with the window's current activation.
    if (window != observed_.data()) {
        if (observed_) observed_->removeEventFilter(this);
        observed_ = window;
        if (observed_) observed_->installEventFilter(this);
    }
    activity_.attach(window, window && window->isActiveWindow());
}

bool PanelWindowActivityMonitor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == observed_.data() &&
        (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)) {
        // Reported in a later main-loop turn, as a task.
        const bool becameKey = event->type() == QEvent::WindowActivate;
        QPointer<PanelWindowActivityMonitor> self(this);
        // The window is captured now, so a task for a window no longer observed is dropped.
        const PanelWindowActivity::WindowId window = observed_.data();
        scheduler_.post([self, becameKey, window] {
            // Only for the window still observed when the task runs.
            if (!self || self->activity_.window() != window) return;
            if (becameKey) self->activity_.becameKey();
            else self->activity_.resignedKey();
        });
    }
    // The event is passed on and not consumed.
    return QWidget::eventFilter(watched, event);
}

}  // namespace zembo
