/*
 * The view model behind the settings window. It holds the selected section, three confirmation
 * flags, an optional export error and a "copied" flag, and tells the view about changes through
 * pageChanged and alertChanged. The constructor points the action callbacks handed to every page
 * at its own methods and listens to the defaults, the telemetry store, the speed test session and
 * the permission model. Pages are rebuilt on demand from a context bundling these dependencies.
 * Deferred work is posted to the main-thread scheduler and checked through a weak pointer to
 * alive_, which expires once the model is destroyed.
 */
#include "ui/settings/zembo_settings_view_model.h"

#include "analytics/analytics_tracker.h"
#include "analytics/product_analytics.h"
#include "platform/atomic_file_writer.h"
#include "platform/desktop_programs.h"
#include "platform/desktop_wording.h"
#include "platform/pasteboard.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"
#include "platform/when_finished.h"
#include "speedtest/speed_test_session.h"
#include "store/telemetry_store_interface.h"
#include "telemetry/model/periods.h"
#include "ui/settings/settings_desktop_actions.h"

namespace zembo {

namespace {

using enum SettingsButtonRole;
namespace ks = keys::settings;

// Event name sent to the analytics tracker, both when the window appears and after analytics
// sharing is switched on.
const QString kSettingsOpened = QStringLiteral("settings_opened");

}  // namespace

ZemboSettingsViewModel::ZemboSettingsViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent), d_(std::move(dependencies)) {
    // The permission model takes over d_.permissions, which is left moved-from and must not be
    // read through d_ afterwards.
    permissions_ = std::make_unique<ZemboSettingsPermissionModel>(std::move(d_.permissions));
    // Every page gets these callbacks through pageContext. Each one captures this, so a page or
    // binding holding them must not outlive the model.
    actions_ = {
        .requestLocationPermission = [this] { requestLocationPermission(); },
        .requestNotificationPermission = [this] { requestNotificationPermission(); },
        .openURLString = [this](const QString& address) { openURLString(address); },
        .confirmResetNaming = [this] { confirmResetNaming(); },
        .confirmResetUsage = [this] { confirmResetUsage(); },
        .confirmClearStoredData = [this] { confirmClearStoredData(); },
        .exportUsageCSV = [this] { exportUsageCSV(); },
        .clearLastSpeedTestResult = [this] { clearLastSpeedTestResult(); },
        .openDataFolder = [this] { openDataFolder(); },
        .copyDiagnostics = [this] { copyDiagnostics(); },
        .clearAllStoredData = [this] { clearAllStoredData(); },
        .dismissAlert = [this](SettingsAlertKind kind) { dismissAlert(kind); },
    };
    // The snapshot is taken before any change signal is connected, so runChangeHandlers compares
    // against the values at start and never fires for them.
    watched_ = readWatched();
    connect(&d_.defaults, &UserDefaults::changed, this, &ZemboSettingsViewModel::defaultsChanged);
    // Store changes rebuild the page only while the network tracking section is shown. The
    // speed-test connection below follows the same rule for its own section.
    connect(&d_.store, &TelemetryStoreInterface::telemetryChanged, this, [this] {
        if (selectedSection_ == ZemboSettingsSection::networkTracking) emit pageChanged();
    });
    connect(&d_.speedTestSession, &SpeedTestSession::resultChanged, this, [this] {
        if (selectedSection_ == ZemboSettingsSection::speedTest) emit pageChanged();
    });
    // Permission changes re-emit pageChanged whatever section is selected.
    connect(permissions_.get(), &ZemboSettingsPermissionModel::changed, this, &ZemboSettingsViewModel::pageChanged);
}

// Callbacks posted earlier hold weak pointers to alive_ and turn into no-ops once the shared flag
// is destroyed with this model.
ZemboSettingsViewModel::~ZemboSettingsViewModel() { *alive_ = false; }

// --- window state ---

void ZemboSettingsViewModel::selectSection(ZemboSettingsSection section) {
    // Reselecting the shown section emits nothing and captures no analytics.
    if (section == selectedSection_) {
        return;
    }
    selectedSection_ = section;
    // The notifications event is captured each time that section becomes selected; appear captures
    // it too when the window opens on it.
    if (section == ZemboSettingsSection::notifications) {
        d_.productAnalytics.capture(ZemboPostHogEvent::notificationConfigurations);
    }
    emit pageChanged();
}

void ZemboSettingsViewModel::appear() {
    permissions_->readLocationAuthorizationStatus();
    d_.productAnalytics.capture(ZemboPostHogEvent::settingsOpened);
    if (selectedSection_ == ZemboSettingsSection::notifications) {
        d_.productAnalytics.capture(ZemboPostHogEvent::notificationConfigurations);
    }
    // Dropped with the window's model, which its tracker outlives.
    std::weak_ptr<bool> alive = alive_;
    AnalyticsTracker* tracker = &d_.analyticsTracker;
    // Runs on a later turn of the event loop and is skipped if the model has gone by then.
    d_.mainThread.post([tracker, alive] {
        if (!alive.expired()) tracker->track(kSettingsOpened);
    });
    permissions_->refreshNotificationStatus();
}

ZemboSettingsViewModel::Watched ZemboSettingsViewModel::readWatched() const {
    return {settingBool(d_.defaults, ks::launchAtLogin), settingBool(d_.defaults, ks::showInDock),
            settingString(d_.defaults, ks::defaultUsagePeriod), settingBool(d_.defaults, ks::shareAnonymousAnalytics)};
}

// Any key change runs the change handlers, but only keys with the "Zembo." prefix rebuild the
// page.
void ZemboSettingsViewModel::defaultsChanged(const QString& key) {
    runChangeHandlers();
    if (key.startsWith(QStringLiteral("Zembo."))) {
        emit pageChanged();
    }
}

// Each handler runs only when its value differs from the one seen before,
// never for the value the window starts with.
void ZemboSettingsViewModel::runChangeHandlers() {
    const Watched now = readWatched();
    // watched_ takes the new snapshot before any handler runs. If a handler writes defaults and
    // re-enters through defaultsChanged, the comparison is made against the new values, so the
    // same handler does not run again.
    const Watched before = std::exchange(watched_, now);
    // A missing setter skips the side effect, but the snapshot still advances.
    if (now.launchAtLogin != before.launchAtLogin && d_.setLaunchAtLogin) {
        d_.setLaunchAtLogin(now.launchAtLogin);
    }
    if (now.showInDock != before.showInDock && d_.setShownInTaskbar) {
        d_.setShownInTaskbar(now.showInDock);
    }
    if (now.defaultUsagePeriod != before.defaultUsagePeriod) {
        // An unrecognised raw period leaves the store's selected period unchanged.
        if (const std::optional<UsagePeriod> period = usagePeriodFromRawValue(now.defaultUsagePeriod)) {
            d_.store.setSelectedPeriod(*period);
        }
    }
    if (now.shareAnonymousAnalytics != before.shareAnonymousAnalytics) {
        if (d_.refreshProductAnalytics) {
            d_.refreshProductAnalytics();
        }
        // Only switching sharing on sends events; switching it off just refreshes the product
        // analytics.
        if (now.shareAnonymousAnalytics) {
            AnalyticsTracker* tracker = &d_.analyticsTracker;
            std::function<QFuture<void>()> trackLaunch = d_.trackLaunch;
            std::weak_ptr<bool> alive = alive_;
            // Begun only while the window's model (whose tracker outlives it)
            // exists; once begun, the sends finish when the window closes.
            d_.mainThread.post([tracker, trackLaunch, alive] {
                if (alive.expired()) {
                    return;
                }
                // With a launch tracker, the opened event waits for the launch send to finish, so
                // the launch event always goes first.
                const QFuture<void> launch = trackLaunch ? trackLaunch() : QFuture<void>();
                auto sendOpened = [tracker] { tracker->track(kSettingsOpened); };
                if (trackLaunch) {
                    whenFinished(launch, sendOpened);
                } else {
                    sendOpened();
                }
            });
        }
    }
}

// --- pages ---
// The page builders make the pages and their bindings from this window's
// state as it stands.

SettingsPageContext ZemboSettingsViewModel::pageContext() const {
    // A fresh context is built on every call, referring to d_, the permission model and actions_,
    // and carrying the current diagnosticsCopied_ state.
    return {d_.defaults,   {d_.productAnalytics, d_.refreshProductAnalytics},
            d_.store,      d_.speedTestSession,
            *permissions_, d_.loginItems,
            d_.identity,   diagnosticsCopied_,
            actions_};
}

// The bindings come from a short-lived context, so they see the defaults as they are at call time.
SettingBinding<bool> ZemboSettingsViewModel::boolSetting(const SettingKey& key) const {
    return pageContext().boolSetting(key);
}

SettingBinding<QString> ZemboSettingsViewModel::defaultUsagePeriodSetting() const {
    return pageContext().defaultUsagePeriodSetting();
}

SettingsPage ZemboSettingsViewModel::page() const { return page(selectedSection_); }

SettingsPage ZemboSettingsViewModel::page(ZemboSettingsSection section) const {
    return settingsPage(section, pageContext());
}

QString ZemboSettingsViewModel::diagnosticsText() const {
    // Without a panelView provider, the diagnostics report the usage view.
    const ZemboPanelView view = d_.panelView ? d_.panelView() : ZemboPanelView::usage;
    return zembo::diagnosticsText(d_.identity, view, d_.store.telemetry(), d_.defaults);
}

// --- alerts and actions ---

void ZemboSettingsViewModel::setFlag(bool& flag, bool value) {
    // alertChanged fires only on a real change, so repeated confirm clicks, or dismissing an alert
    // that is already closed, emit nothing.
    if (flag == value) {
        return;
    }
    flag = value;
    emit alertChanged();
}

void ZemboSettingsViewModel::confirmResetUsage() { setFlag(resetUsageConfirmation_, true); }
void ZemboSettingsViewModel::confirmResetNaming() { setFlag(resetNamingConfirmation_, true); }
void ZemboSettingsViewModel::confirmClearStoredData() { setFlag(clearStoredDataConfirmation_, true); }

void ZemboSettingsViewModel::dismissAlert(SettingsAlertKind kind) {
    switch (kind) {
        case SettingsAlertKind::resetUsage: setFlag(resetUsageConfirmation_, false); break;
        case SettingsAlertKind::resetNaming: setFlag(resetNamingConfirmation_, false); break;
        case SettingsAlertKind::clearStoredData: setFlag(clearStoredDataConfirmation_, false); break;
        case SettingsAlertKind::exportFailed:
            if (exportErrorMessage_) {
                exportErrorMessage_.reset();
                emit alertChanged();
            }
            break;
    }
}

std::optional<SettingsAlert> ZemboSettingsViewModel::presentedAlert() const {
    // Each button first dismisses its alert and then runs its action. The action therefore runs
    // with the flag already cleared; the Clear button, for example, calls clearAllStoredData after
    // the confirmation has closed.
    auto closing = [dismiss = actions_.dismissAlert](SettingsAlertKind kind, std::function<void()> act) {
        return [dismiss, kind, act = std::move(act)] {
            dismiss(kind);
            if (act) act();
        };
    };
    auto confirmation = [&](SettingsAlertKind kind, const QString& title, const QString& message,
                            const QString& destructiveTitle, std::function<void()> act) {
        return SettingsAlert{kind,
                             title,
                             message,
                             {{destructiveTitle, destructive, true, closing(kind, std::move(act))},
                              {QStringLiteral("Cancel"), cancel, true, closing(kind, {})}}};
    };
    // Only one alert is shown, chosen in this order. If a reset-usage confirmation and an export
    // error are both pending, the confirmation shows first and the export error appears after it
    // is dismissed.
    if (resetUsageConfirmation_) {
        return confirmation(SettingsAlertKind::resetUsage, QStringLiteral("Reset all usage history?"),
                            desktopWording(QStringLiteral("This clears saved usage totals, charts, speed samples, "
                                                          "and network breakdown history on this Mac.")),
                            QStringLiteral("Reset"), [&store = d_.store] { store.resetAllUsageData(); });
    }
    if (resetNamingConfirmation_) {
        return confirmation(SettingsAlertKind::resetNaming, QStringLiteral("Reset local network naming cache?"),
                            QStringLiteral("Zembo will forget the last remembered Wi-Fi, hotspot, and wired labels and "
                                           "detect them again."),
                            QStringLiteral("Reset"), [&store = d_.store] { store.refreshNetworkIdentity(); });
    }
    if (clearStoredDataConfirmation_) {
        return confirmation(SettingsAlertKind::clearStoredData, QStringLiteral("Clear all stored data?"),
                            desktopWording(QStringLiteral(
                                "This clears local Zembo data and preferences on this Mac. It cannot be undone.")),
                            QStringLiteral("Clear"), actions_.clearAllStoredData);
    }
    // An export failure has a single OK button that only dismisses the alert.
    if (exportErrorMessage_) {
        return SettingsAlert{SettingsAlertKind::exportFailed,
                             QStringLiteral("Export failed"),
                             *exportErrorMessage_,
                             {{QStringLiteral("OK"), cancel, true, closing(SettingsAlertKind::exportFailed, {})}}};
    }
    return std::nullopt;
}

// Clears the last speed test result, the usage data and the network identity, then removes the
// stored preferences last.
void ZemboSettingsViewModel::clearAllStoredData() {
    d_.speedTestSession.clearLastResult();
    d_.store.resetAllUsageData();
    d_.store.refreshNetworkIdentity();
    removeStoredPreferences(d_.defaults);
}

void ZemboSettingsViewModel::exportUsageCSV() {
    // With no path chooser supplied, export does nothing.
    if (!d_.chooseExportPath) {
        return;
    }
    const std::optional<QString> path = d_.chooseExportPath(kExportFileName);
    // A cancelled dialog or an empty path ends quietly, with no alert.
    if (!path || path->isEmpty()) {
        return;
    }
    // The CSV is written as UTF-8. A returned message means the write failed; no value means
    // success.
    const std::optional<QString> error = writeFileAtomically(*path, d_.store.exportCSV().toUtf8());
    if (!error) {
        return;
    }
    // Only failures are captured, under the usage_export category. The message replaces any
    // earlier one and becomes the export-failed alert.
    d_.productAnalytics.capture(ZemboPostHogEvent::appError,
                                {{QStringLiteral("category"), QStringLiteral("usage_export")}});
    exportErrorMessage_ = *error;
    emit alertChanged();
}

void ZemboSettingsViewModel::copyDiagnostics() {
    d_.pasteboard.setString(diagnosticsText());
    diagnosticsCopied_ = true;
    emit pageChanged();
    // Every click schedules its own reset; an earlier one is not cancelled.
    std::weak_ptr<bool> alive = alive_;
    // Suppose clicks come at times t and t+1. The first timer clears the flag at t plus the delay,
    // even though the second click was later. The second timer then finds the flag already false
    // and returns.
    d_.mainThread.after(kCopiedFeedbackSeconds, [this, alive] {
        if (alive.expired() || !diagnosticsCopied_) {
            return;
        }
        diagnosticsCopied_ = false;
        emit pageChanged();
    });
}

void ZemboSettingsViewModel::openDataFolder() { zembo::openDataFolder(d_.dataFolder, d_.programs); }

void ZemboSettingsViewModel::openURLString(const QString& address) {
    zembo::openURLString(address, d_.workspace, d_.programs);
}

void ZemboSettingsViewModel::supportButtonClicked() {
    // The click is captured even when no support page opener is supplied.
    d_.productAnalytics.capture(ZemboPostHogEvent::supportZemboSettingsClicked);
    if (d_.openSupportPage) {
        d_.openSupportPage();
    }
}

void ZemboSettingsViewModel::requestLocationPermission() {
    // The location request is made at once, while the notification request below is deferred.
    permissions_->locationManager().requestWhenInUseAuthorization();
}

void ZemboSettingsViewModel::requestNotificationPermission() {
    ZemboSettingsPermissionModel* model = permissions_.get();
    std::weak_ptr<bool> alive = alive_;
    // Posted to a later turn and skipped if the model has been destroyed by then.
    d_.mainThread.post([model, alive] {
        if (!alive.expired()) model->requestNotificationAuthorization();
    });
}

// Clears only the speed test result, leaving usage data and preferences alone.
void ZemboSettingsViewModel::clearLastSpeedTestResult() { d_.speedTestSession.clearLastResult(); }

}  // namespace zembo

#include "moc_zembo_settings_view_model.cpp"
