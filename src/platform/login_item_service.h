#pragma once

#include <QString>
#include <optional>

namespace zembo {

// Login items are the desktop's autostart entries here.

// Whether the program starts when the user logs in. The numbers are the
// ones the settings window shows texts for; a service may report others,
// which callers treat as unknown.
enum class LoginItemStatus : int {
    notRegistered = 0,
    enabled = 1,
    requiresApproval = 2,  // the user switched it off in the desktop's own settings
    notFound = 3,
};

// The desktop's list of programs started at login. Each operation blocks
// until it is done; an error is a text for the logs, absent on success.
class LoginItemService {
public:
    virtual ~LoginItemService() = default;
    virtual LoginItemStatus status() const = 0;
    // Starts the program at programPath at every login from now on.
    virtual std::optional<QString> registerItem(const QString& programPath) = 0;
    // Stops starting it at login; no item to remove is no failure.
    virtual std::optional<QString> unregisterItem() = 0;
};

}  // namespace zembo
