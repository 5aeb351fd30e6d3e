/*
 * A login-item service for tests: each call appends a line to calls, and status, registerItem and
 * unregisterItem answer with the public fields a test sets beforehand.
 */
#pragma once

#include "platform/login_item_service.h"

#include <vector>

namespace zembo::testing {

// A login-item service that answers as told and records what it was asked.
class ScriptedLoginItemService final : public LoginItemService {
public:
    LoginItemStatus status() const override {
        calls.push_back("status");
        return currentStatus;
    }
    std::optional<QString> registerItem(const QString& programPath) override {
        calls.push_back("register " + programPath);
        return registerError;
    }
    std::optional<QString> unregisterItem() override {
        calls.push_back("unregister");
        return unregisterError;
    }

    LoginItemStatus currentStatus = LoginItemStatus::notRegistered;
    std::optional<QString> registerError;
    std::optional<QString> unregisterError;
    // Mutable so that status, a const method, can still record its call.
    mutable std::vector<QString> calls;
};

}  // namespace zembo::testing
