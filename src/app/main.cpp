// zembo: network usage and speed in the system tray.
#include "app/app_core.h"
#include "app/history_owner.h"
#include "app/shell/panel_scene.h"
#include "app/shell/settings_scene.h"
#include "app/shell/zembo_app_delegate.h"
#include "platform/linux/dbus_single_instance.h"
#include "platform/linux/xdg_autostart_service.h"

#include <QApplication>
#include <cstdio>

using namespace zembo;

// How long a later start waits for the running program to show its panel.
constexpr int kAskRunningCopyMs = 5000;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("zembo: no display to show the tray icon on; zembo-probe runs the measuring core headless\n",
                   stderr);
        return 1;
    }
    QApplication application(argc, argv);
    // Closing the settings window leaves the program in the tray.
    QApplication::setQuitOnLastWindowClosed(false);

    // The history's lock decides which process runs, not the bus name: a
    // process that holds the name cannot keep the program from starting,
    // and a stopped copy cannot let a second one write the same files.
    DBusSingleInstance instance;
    HistoryOwner historyOwner(AppCore::standardHistoryFilePath());
    if (!historyOwner.claim()) {
        if (instance.askToShowPanel(kAskRunningCopyMs) == DBusSingleInstance::Ask::answered) {
            return 0;  // the running program shows its panel
        }
        const QByteArray line = QStringLiteral("zembo: another copy is running (%1) and does not answer; not "
                                               "starting a second one\n")
                                    .arg(historyOwner.holderText())
                                    .toLocal8Bit();
        std::fputs(line.constData(), stderr);
        return 1;
    }
    instance.offerPanel();

    XdgAutostartService autostart;
    AppCore core(AppCore::Options{.loginItemService = &autostart});
    // The panel's and the settings window's contents: replace a placeholder
    // factory with the real view's to put it in place.
    ZemboAppDelegate delegate(
        core, autostart,
        ZemboMacApp::Scenes{.panel = [&core](const SceneContext& context) { return makeMenuBarPanel(core, context); },
                            .settings = [&core](const SceneContext& context) { return makeSettingsView(core, context); }});
    QObject::connect(&instance, &DBusSingleInstance::showPanelRequested, &delegate.app(), &ZemboMacApp::openPanel);
    delegate.applicationDidFinishLaunching();
    return application.exec();
}
