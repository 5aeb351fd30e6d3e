// zembo: network usage and speed in the system tray.
#include "analytics/application_info.h"
#include "app/app_core.h"
#include "app/history_owner.h"
#include "app/shell/tray_program.h"
#include "desktop/desktop_integration.h"
#include "desktop/display_opening.h"
#include "platform/app_config.h"
#include "platform/command_line.h"
#include "platform/linux/dbus_single_instance.h"
#include "platform/linux/process_memory.h"
#include "platform/linux/xdg_autostart_service.h"
#include "platform/termination_watcher.h"

#include <QApplication>
#include <cstdio>
#include <memory>

using namespace zembo;

// How long a later start waits for the running program to show its panel.
constexpr int kAskRunningCopyMs = 5000;

int main(int argc, char** argv) {
    returnLargeBlocksWhenFreed();
    ProgramCommandLine commandLine(QStringLiteral("zembo"),
                                   ApplicationInfo::current().shortVersionOr(QStringLiteral("0.0.0")),
                                   QStringLiteral("Network usage and speed in the system tray."));
    // Help and version need no display. Qt's own options (-platform, -style,
    // ...) are taken out by the application object, so only then is any
    // other option known to be one nothing reads.
    const QStringList arguments = ProgramCommandLine::argumentList(argc, argv);
    if (const auto status = commandLine.process(arguments, ProgramCommandLine::UnknownOptions::ignored)) {
        return *status;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (const auto status = commandLine.process(arguments)) {
            return *status;
        }
        std::fputs(DisplayOpening::failureLine("zembo").constData(), stderr);
        return DisplayOpening::kFailureStatus;
    }
    // A platform named without its display (xcb over ssh), or a display
    // that does not open, ends here with one line rather than Qt's abort.
    auto opening = std::make_unique<DisplayOpening>(DisplayOpening::failureLine("zembo"));
    sendWindowPixelsOverTheConnection();
    QApplication application(argc, argv);
    opening.reset();
    if (const auto status = commandLine.process(QCoreApplication::arguments())) {
        return *status;
    }
    // Closing the settings window leaves the program in the tray.
    QApplication::setQuitOnLastWindowClosed(false);

    // The history's lock decides which process runs, not the bus name: a
    // process that holds the name cannot keep the program from starting,
    // and a stopped copy cannot let a second one write the same files.
    DBusSingleInstance instance;
    // Read once, for the history's owner and the core.
    const AppConfig config;
    HistoryOwner historyOwner(AppCore::standardHistoryFilePath(), config);
    if (!historyOwner.claim()) {
        if (instance.askToShowPanel(kAskRunningCopyMs) == DBusSingleInstance::Ask::answered) {
            return 0;  // the running program shows its panel
        }
        const QByteArray line = QStringLiteral(
                                    "zembo: another copy is running (%1) and does not answer; not "
                                    "starting a second one\n")
                                    .arg(historyOwner.holderText())
                                    .toLocal8Bit();
        std::fputs(line.constData(), stderr);
        return 1;
    }
    instance.offerPanel();

    int status = 0;
    {
        XdgAutostartService autostart;
        AppCore core(AppCore::Options{.loginItemService = &autostart, .config = &config});
        // What the display that opened can do, asked once for every window.
        const std::unique_ptr<DesktopIntegration> desktop = openDesktopIntegration();
        TrayProgram program(core, autostart, *desktop);
        QObject::connect(&instance, &DBusSingleInstance::showPanelRequested, &program.app(), &ZemboTrayApp::openPanel);
        program.start();
        status = application.exec();
    }
    // The history and the settings are written and the windows are gone: a
    // logout waits for nothing more (the bus name and the history's lock go
    // with the process).
    endProcessNow(status);
}
