/*
 * Reads and writes the analytics client id through qtkeychain jobs, which need an event loop. Each
 * call posts its job to a context object that lives on a dedicated thread. The caller then blocks
 * on a promise until the job finishes or timeoutMs_ passes. The thread starts at the first read or
 * write, and the destructor stops and joins it.
 */
#include "analytics/client_id_vault.h"

#include "platform/app_config.h"

#include <QMetaObject>
#include <QThread>
#include <future>
#include <mutex>
#include <qt6keychain/keychain.h>

namespace zembo {

QString SecretServiceVault::serviceNameFor(const AppConfig& config) {
    // Without a configured application id, the service name is built from "app.zembo.Zembo".
    return config.valueOr(AppConfig::kApplicationId, QStringLiteral("app.zembo.Zembo")) + QStringLiteral(".analytics");
}

SecretServiceVault::SecretServiceVault(QString service, int timeoutMs)
    : service_(std::move(service)), timeoutMs_(timeoutMs) {}

SecretServiceVault::~SecretServiceVault() {
    // thread_ is null when no call was ever made, so there is nothing to stop.
    if (thread_) {
        thread_->quit();
        thread_->wait();
    }
}

// The store is asked only when an event is sent, which many sessions never
// do (no collection address, or sharing off): the thread starts then, not
// with the program.
QObject* SecretServiceVault::context() {
    // call_once ensures that concurrent first calls create only one thread.
    std::call_once(started_, [this] {
        thread_ = std::make_unique<QThread>();
        thread_->setObjectName(QStringLiteral("Zembo.keychain"));
        context_ = new QObject;
        context_->moveToThread(thread_.get());
        // The context object is deleted on its own thread once that thread's loop ends.
        QObject::connect(thread_.get(), &QThread::finished, context_, &QObject::deleteLater);
        thread_->start();
    });
    return context_;
}

std::optional<QByteArray> SecretServiceVault::read() {
    // The promise is shared because the posted job and its finished handler can outlive this call
    // after a timeout. set_value then writes into state they still own.
    auto promise = std::make_shared<std::promise<std::optional<QByteArray>>>();
    auto future = promise->get_future();
    // A copy is captured, so the job never touches this object.
    const QString service = service_;
    QMetaObject::invokeMethod(
        context(),
        [promise, service] {
            auto* job = new QKeychain::ReadPasswordJob(service);
            job->setAutoDelete(true);
            job->setInsecureFallback(false);
            job->setKey(QString::fromLatin1(kAccount));
            QObject::connect(job, &QKeychain::Job::finished, [promise](QKeychain::Job* finished) {
                auto* read = static_cast<QKeychain::ReadPasswordJob*>(finished);
                promise->set_value(read->error() == QKeychain::NoError ? std::optional<QByteArray>(read->binaryData())
                                                                       : std::nullopt);
            });
            job->start();
        },
        Qt::QueuedConnection);
    // After a timeout the job keeps running, but the caller gets nothing.
    if (future.wait_for(std::chrono::milliseconds(timeoutMs_)) != std::future_status::ready) {
        return std::nullopt;
    }
    return future.get();
}

bool SecretServiceVault::write(const QByteArray& data) {
    auto promise = std::make_shared<std::promise<bool>>();
    auto future = promise->get_future();
    const QString service = service_;
    QMetaObject::invokeMethod(
        context(),
        [promise, service, data] {
            auto* job = new QKeychain::WritePasswordJob(service);
            job->setAutoDelete(true);
            job->setInsecureFallback(false);
            job->setKey(QString::fromLatin1(kAccount));
            job->setBinaryData(data);
            QObject::connect(job, &QKeychain::Job::finished, [promise](QKeychain::Job* finished) {
                promise->set_value(finished->error() == QKeychain::NoError);
            });
            job->start();
        },
        Qt::QueuedConnection);
    // On a timeout the write counts as failed, whatever the job does later.
    if (future.wait_for(std::chrono::milliseconds(timeoutMs_)) != std::future_status::ready) {
        return false;
    }
    return future.get();
}

}  // namespace zembo
