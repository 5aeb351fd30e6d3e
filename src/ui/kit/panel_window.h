#pragma once

#include "platform/scheduler.h"
#include "ui/kit/panel_window_activity.h"

#include <QPointer>
#include <QWidget>

namespace zembo {

// Makes the panel's window frameless and translucent, so only what the
// panel's views draw is visible. Idempotent; nothing without a window.
void configurePanelWindow(QWidget* window);

// An invisible widget that configures the window it is placed in: one
// main-loop turn after it is made, and again whenever it moves to another
// window.
class PanelWindowConfigurator final : public QWidget {
    Q_OBJECT
public:
    explicit PanelWindowConfigurator(QWidget* parent = nullptr, Scheduler& scheduler = QtScheduler::shared());

protected:
    bool event(QEvent* event) override;

private:
    void scheduleConfiguration();
    Scheduler& scheduler_;
};

// An invisible widget that tells the panel when its window opened (became
// the active window) and closed (stopped being it): exactly one onOpen per
// opening and one onClose per closing. Only its own window counts. Removing
// it while open reports the close at once.
class PanelWindowActivityMonitor final : public QWidget {
    Q_OBJECT
public:
    PanelWindowActivityMonitor(std::function<void()> onOpen, std::function<void()> onClose, QWidget* parent = nullptr,
                               Scheduler& scheduler = QtScheduler::shared());
    ~PanelWindowActivityMonitor() override;

    void setCallbacks(std::function<void()> onOpen, std::function<void()> onClose);
    const PanelWindowActivity& activity() const { return activity_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleAttach();
    void attach(QWidget* window);

    Scheduler& scheduler_;
    PanelWindowActivity activity_;
    QPointer<QWidget> observed_;
};

}  // namespace zembo
