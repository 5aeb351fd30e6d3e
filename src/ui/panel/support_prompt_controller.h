#pragma once

#include "platform/date.h"
#include "platform/scheduler.h"
#include "speedtest/speed_test_result.h"
#include "ui/panel/support_prompt_schedule.h"

#include <QObject>
#include <functional>

namespace zembo {

class Clock;
class ProductAnalytics;
class UserDefaults;

// The support prompt's state and the decisions of its handlers: the five
// seconds armed while every gate holds, the showing they end in, the
// prompt's three buttons, and what the panel's appearances and openings
// add to the prompt's record. It lives as long as the panel does.
class SupportPromptController : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        ProductAnalytics& productAnalytics;
        UserDefaults& defaults;
        const Clock& clock;
        Scheduler& scheduler;
        // The panel's part of the gates: whether it is open, the tutorial's
        // flag and step, and the page it shows. The prompt fills in its own.
        std::function<SupportPromptConditions()> panelConditions;
        // What the prompt adds to the record; an empty one does nothing.
        std::function<void(Date)> ensureFirstSeen;
        std::function<void(Date)> recordPanelOpen;
        // Marks the prompt as never to show again and opens the support
        // page; none: there is no support page and the prompt never shows.
        std::function<void()> openSupportPage;
    };

    explicit SupportPromptController(Dependencies dependencies, QObject* parent = nullptr);
    ~SupportPromptController() override;

    bool isPresented() const { return isPresented_; }
    bool hasTask() const { return task_ != nullptr; }
    void setPresented(bool presented);

    // The prompt's three buttons.
    void handleSupport();
    void handleRemindLater();
    void handleDismissPermanently();

    // The panel came on screen: the record notes the first time it did.
    void handlePanelAppear();
    // The panel became key: a completed tutorial counts the opening, and
    // the five seconds start again.
    void handlePanelOpen();
    // The panel resigned key: no timer and no prompt stay.
    void handlePanelClose();
    void handleSpeedTestPhaseChange(SpeedTestPhase phase);

    // Restarts the prompt's five seconds when every gate holds; the timer
    // checks again before it shows the prompt, marks the showing and
    // reports it.
    void schedule();
    void cancelTask();
    // Whether the settings window is on screen now (none: never); the
    // prompt is neither armed nor shown over it.
    void setSettingsWindowVisibility(std::function<bool()> isVisible) {
        isSettingsWindowVisible_ = std::move(isVisible);
    }
    SupportPromptConditions conditions() const;

signals:
    void presentedChanged(bool presented);

private:
    // Suppresses the prompt for good and opens the support page.
    void openSupportPage();

    Dependencies deps_;
    bool isPresented_ = false;
    ScheduledTaskHandle task_;
    SpeedTestPhase speedTestPhase_ = SpeedTestPhase::idle;
    std::function<bool()> isSettingsWindowVisible_;
};

}  // namespace zembo
