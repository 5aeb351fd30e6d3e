#pragma once

// A throw-away network namespace for tests that run as root, and a guard
// that moves the calling thread into one and back.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace zembo::testing {

// Runs "ip" with the arguments; true when it exits with status 0.
inline bool runIp(const QStringList& arguments, QByteArray* output = nullptr) {
    const QString ip = QStandardPaths::findExecutable(
        QStringLiteral("ip"),
        {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
    if (ip.isEmpty()) {
        return false;
    }
    QProcess process;
    process.start(ip, arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (output) {
        *output = process.readAllStandardOutput();
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Why namespace tests cannot run here, or an empty text when they can.
inline QString networkNamespaceUnavailableReason() {
    if (::geteuid() != 0) {
        return QStringLiteral("network namespace tests need root");
    }
    const QString probe = QStringLiteral("zbprobe%1").arg(::getpid());
    if (!runIp({QStringLiteral("netns"), QStringLiteral("add"), probe})) {
        return QStringLiteral("cannot create network namespaces (ip netns add failed)");
    }
    runIp({QStringLiteral("netns"), QStringLiteral("del"), probe});
    return QString();
}

// A named namespace, removed again on destruction.
class NetworkNamespace {
public:
    explicit NetworkNamespace(const QString& suffix) : name_(QStringLiteral("zbnet%1%2").arg(::getpid()).arg(suffix)) {
        created_ = runIp({QStringLiteral("netns"), QStringLiteral("add"), name_});
    }
    ~NetworkNamespace() {
        if (created_) {
            runIp({QStringLiteral("netns"), QStringLiteral("del"), name_});
        }
    }
    NetworkNamespace(const NetworkNamespace&) = delete;
    NetworkNamespace& operator=(const NetworkNamespace&) = delete;

    bool created() const { return created_; }
    const QString& name() const { return name_; }
    // "ip -n <name> ..."
    bool ip(const QStringList& arguments, QByteArray* output = nullptr) const {
        return runIp(QStringList{QStringLiteral("-n"), name_} + arguments, output);
    }
    // "ip netns exec <name> sysctl -qw key=value"
    bool sysctl(const QString& assignment) const {
        return runIp({QStringLiteral("netns"), QStringLiteral("exec"), name_, QStringLiteral("sysctl"),
                      QStringLiteral("-qw"), assignment});
    }

private:
    QString name_;
    bool created_ = false;
};

// Moves the calling thread into the namespace until destroyed.
class EnterNamespace {
public:
    explicit EnterNamespace(const NetworkNamespace& target) {
        original_ = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        const QByteArray path = QByteArrayLiteral("/run/netns/") + target.name().toUtf8();
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        entered_ = original_ >= 0 && fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
        if (fd >= 0) {
            ::close(fd);
        }
    }
    ~EnterNamespace() {
        if (entered_) {
            ::setns(original_, CLONE_NEWNET);
        }
        if (original_ >= 0) {
            ::close(original_);
        }
    }
    EnterNamespace(const EnterNamespace&) = delete;
    EnterNamespace& operator=(const EnterNamespace&) = delete;
    bool entered() const { return entered_; }

private:
    int original_ = -1;
    bool entered_ = false;
};

}  // namespace zembo::testing
