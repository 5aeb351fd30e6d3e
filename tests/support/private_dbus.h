#pragma once

// A private D-Bus daemon for one test, with python3-dbusmock templates on it
// standing in for the desktop's services. Starting returns a reason to skip
// when the tools are missing, so the test can GTEST_SKIP with it. The daemon
// and the mocks end with the test program, even one that crashes.
#include "ends_with_this_program.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <list>
#include <optional>

namespace zembo::testing {

class PrivateDBus {
public:
    ~PrivateDBus() {
        for (auto it = mocks_.rbegin(); it != mocks_.rend(); ++it) stop(*it);
        stop(bus_);
    }

    // Starts the daemon; on success `address()` is set.
    std::optional<QString> start() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty() || !QFileInfo::exists(QStringLiteral("/usr/bin/python3"))) {
            return QStringLiteral("dbus-daemon or /usr/bin/python3 is missing");
        }
        endWithThisProgram(bus_);
        bus_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                            QStringLiteral("--print-address=1")});
        if (!bus_.waitForStarted(5000)) {
            return QStringLiteral("cannot start a private D-Bus daemon");
        }
        QElapsedTimer waited;
        waited.start();
        while (!bus_.canReadLine() && waited.elapsed() < 10000) {
            bus_.waitForReadyRead(200);
        }
        address_ = QString::fromUtf8(bus_.readLine()).trimmed();
        if (address_.isEmpty()) {
            return QStringLiteral("the private bus printed no address");
        }
        return std::nullopt;
    }

    // Starts a dbusmock template on the bus, which stands in for both the
    // session and the system bus of the mock.
    std::optional<QString> startMock(const QString& templateName, const QString& parameters = QString()) {
        QProcess& mock = mocks_.emplace_back();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address_);
        mock.setProcessEnvironment(environment);
        mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        endWithThisProgram(mock);
        QStringList arguments{QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                              templateName};
        if (!parameters.isEmpty()) {
            arguments << QStringLiteral("--parameters") << parameters;
        }
        mock.start(QStringLiteral("/usr/bin/python3"), arguments);
        if (!mock.waitForStarted(5000)) {
            return QStringLiteral("cannot start python3-dbusmock");
        }
        return std::nullopt;
    }

    // Ends every mock: the services they stood in for disappear from the bus.
    void stopMocks() {
        for (QProcess& mock : mocks_) stop(mock);
    }

    const QString& address() const { return address_; }
    // Whether every mock started so far still runs.
    bool mocksRunning() const {
        for (const QProcess& mock : mocks_) {
            if (mock.state() == QProcess::NotRunning) return false;
        }
        return true;
    }

private:
    static void stop(QProcess& process) {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(3000)) {
                process.kill();
                process.waitForFinished(3000);
            }
        }
    }

    QProcess bus_;
    std::list<QProcess> mocks_;
    QString address_;
};

}  // namespace zembo::testing
