#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>

class QThread;
class QObject;

namespace zembo {

class AppConfig;

// The one secret-store item that holds the anonymous analytics client id.
// Calls block their caller (the analytics thread) until the store answers.
class ClientIDVault {
public:
    virtual ~ClientIDVault() = default;
    // The item's bytes, or nothing when there is no item or the store fails.
    virtual std::optional<QByteArray> read() = 0;
    // Creates or replaces the item; whether that succeeded.
    virtual bool write(const QByteArray& data) = 0;
};

// The item in the Secret Service, through qtkeychain: service
// "<application id>.analytics", account "anonymous-client-id". Never falls
// back to a plain-text file. Where no Secret Service runs, reads give
// nothing and writes fail.
class SecretServiceVault final : public ClientIDVault {
public:
    static constexpr const char* kAccount = "anonymous-client-id";

    explicit SecretServiceVault(QString service, int timeoutMs = 15000);
    ~SecretServiceVault() override;
    SecretServiceVault(const SecretServiceVault&) = delete;
    SecretServiceVault& operator=(const SecretServiceVault&) = delete;

    // "<application id>.analytics" from the program's configuration.
    static QString serviceNameFor(const AppConfig& config);

    std::optional<QByteArray> read() override;
    bool write(const QByteArray& data) override;

private:
    QObject* context();

    QString service_;
    int timeoutMs_;
    // qtkeychain's jobs need an event loop; they run on a thread of their own,
    // started at the first call, so that the caller can simply wait.
    std::once_flag started_;
    std::unique_ptr<QThread> thread_;
    QObject* context_ = nullptr;
};

}  // namespace zembo
