#pragma once

#include "platform/notification_service.h"
#include "platform/sound_output.h"

#include <vector>

namespace zembo::testing {

// A notification service that never answers and shows nothing: for tests of
// what asks it, not of what it says.
class SilentNotificationService final : public NotificationService {
public:
    void notificationSettings(std::function<void(NotificationSettings)>) override {}
    void requestAuthorization(std::function<void(bool, std::optional<QString>)>) override {}
    void add(const NotificationRequest&, std::function<void(std::optional<QString>)>) override {}
};

// A notification service that answers at once from its fields; added
// requests wait until the test accepts or rejects them.
class FakeNotificationService final : public NotificationService {
public:
    NotificationSettings settings;
    // How a permission request ends: an error, else a grant or a denial
    // (which also becomes the status read afterwards).
    bool grants = true;
    // No notification server: every request is refused and the status
    // stays not determined.
    bool serverMissing = false;
    std::optional<QString> authorizationError;
    int authorizationRequests = 0;
    // When set, a permission request waits until the test answers it, as
    // the desktop's prompt waits for the user.
    bool holdAuthorization = false;
    std::vector<std::function<void(bool, std::optional<QString>)>> heldAuthorizations;
    int settingsReads = 0;

    std::vector<NotificationRequest> added;
    std::vector<std::function<void(std::optional<QString>)>> completions;

    void notificationSettings(std::function<void(NotificationSettings)> done) override {
        ++settingsReads;
        done(settings);
    }
    void requestAuthorization(std::function<void(bool, std::optional<QString>)> done) override {
        ++authorizationRequests;
        if (holdAuthorization) {
            heldAuthorizations.push_back(std::move(done));
            return;
        }
        answer(std::move(done));
    }
    // Answers the oldest request that waits, as the fields say.
    void answerHeldAuthorization() {
        auto done = std::move(heldAuthorizations.front());
        heldAuthorizations.erase(heldAuthorizations.begin());
        answer(std::move(done));
    }
    void answer(std::function<void(bool, std::optional<QString>)> done) {
        if (authorizationError) {
            done(false, authorizationError);
            return;
        }
        if (serverMissing) {
            done(false, std::nullopt);
            return;
        }
        settings.authorizationStatus =
            grants ? NotificationAuthorization::authorized : NotificationAuthorization::denied;
        done(grants, std::nullopt);
    }
    void add(const NotificationRequest& request, std::function<void(std::optional<QString>)> done) override {
        added.push_back(request);
        completions.push_back(std::move(done));
    }
    void accept(std::size_t i) { completions.at(i)(std::nullopt); }
    void reject(std::size_t i) { completions.at(i)(QStringLiteral("refused")); }
};

// Records every sound started; each one ends when the test says so.
class FakeSoundOutput final : public SoundOutput {
public:
    struct Play {
        QString filePath;
        double volume;
        std::function<void()> finished;
    };
    bool fails = false;
    std::vector<Play> plays;

    bool play(const QString& filePath, double volume, std::function<void()> finished) override {
        if (fails) {
            return false;
        }
        plays.push_back({filePath, volume, std::move(finished)});
        return true;
    }
};

}  // namespace zembo::testing
