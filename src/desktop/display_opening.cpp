/*
 * Holds back Qt's log messages while the display opens. A fatal message is replaced by one
 * prepared line and an exit status, and the rest are replayed through the handler that was
 * installed before. One shared Holding, guarded by a mutex, carries the failure line, the earlier
 * handler and the held messages between the constructor, the message handler and the destructor.
 * The constructor must therefore run before Qt opens the display, and the destructor after. The
 * file also builds that line from the display variables, sets the shared-memory variable before
 * the application exists, and picks the desktop integration afterwards.
 */
#include "desktop/display_opening.h"

#include "desktop/x11_desktop_integration.h"
#include "platform/logging.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace zembo {

namespace {

// The context's strings are copied into owned byte arrays, so the message can be replayed after
// the handler has returned.
struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    QByteArray function;
    QByteArray category;
    int line;
    QString text;
};

struct Holding {
    std::mutex mutex;
    QtMessageHandler previous = nullptr;
    QByteArray failureLine;
    std::vector<HeldMessage> held;
};

// A function-local static, so the Holding exists from the first call, whichever of the three
// callers comes first.
Holding& holding() {
    static Holding h;
    return h;
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    Holding& h = holding();
    // _Exit ends the process at once, with no destructors or exit handlers. Qt's abort never
    // follows, and none of the held lines are printed.
    if (type == QtFatalMsg) {
        // Qt aborts after this handler returns: end first, with our line alone.
        std::fputs(h.failureLine.constData(), stderr);
        std::fflush(stderr);
        std::_Exit(DisplayOpening::kFailureStatus);
    }
    std::lock_guard lock(h.mutex);
    h.held.push_back({type, context.file, context.function, context.category, context.line, text});
}

}  // namespace

DisplayOpening::DisplayOpening(QByteArray failureLine) {
    Holding& h = holding();
    std::lock_guard lock(h.mutex);
    h.failureLine = std::move(failureLine);
    h.held.clear();
    // The earlier handler is kept so the destructor can put it back, and the list is cleared so no
    // earlier opening's lines are replayed.
    h.previous = qInstallMessageHandler(&holdMessage);
}

DisplayOpening::~DisplayOpening() {
    Holding& h = holding();
    std::vector<HeldMessage> held;
    QtMessageHandler previous = nullptr;
    {
        std::lock_guard lock(h.mutex);
        previous = h.previous;
        held.swap(h.held);
    }
    // The handler is restored before the replay, so anything logged from here on goes straight to
    // it and not into the list.
    qInstallMessageHandler(previous);
    for (const HeldMessage& message : held) {
        // A null byte array stands for a null pointer in the first context, so it is passed back
        // as null and not as an empty string.
        const QMessageLogContext context(message.file.isNull() ? nullptr : message.file.constData(), message.line,
                                         message.function.isNull() ? nullptr : message.function.constData(),
                                         message.category.isNull() ? nullptr : message.category.constData());
        previous(message.type, context, message.text);
    }
}

QByteArray DisplayOpening::failureLine(const char* program) {
    QStringList named;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        // An empty variable counts as unset. For DISPLAY=:0 alone, program "zembo" gets "zembo:
        // cannot open the display (DISPLAY=:0); zembo-probe runs the measuring core headless" and
        // a newline.
        if (!qEnvironmentVariableIsEmpty(variable)) {
            named << QStringLiteral("%1=%2").arg(QLatin1String(variable),
                                                 escapeControlCharacters(qEnvironmentVariable(variable)));
        }
    }
    const QString what = named.isEmpty()
                             ? QStringLiteral("no display to show the tray icon on")
                             : QStringLiteral("cannot open the display (%1)").arg(named.join(QStringLiteral(", ")));
    return QStringLiteral("%1: %2; zembo-probe runs the measuring core headless\n")
        .arg(QLatin1String(program), what)
        .toLocal8Bit();
}

void sendWindowPixelsOverTheConnection() {
    // Any value already set is kept, even an empty one or "0".
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
}

std::unique_ptr<DesktopIntegration> openDesktopIntegration() {
    // The X11 integration when Qt holds an X connection, otherwise the base DesktopIntegration.
    if (auto x11 = X11DesktopIntegration::open()) return x11;
    return std::make_unique<DesktopIntegration>();
}

}  // namespace zembo
