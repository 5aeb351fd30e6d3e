#pragma once

#include "platform/user_defaults.h"

#include <QString>
#include <utility>
#include <vector>

namespace zembo {

// The 25 settings that have a default (keys::registeredSettings()), in the
// order they are registered.
// Booleans are bool values, hours qint64 and the rest texts, so a reader that
// asks for the setting's type gets the default in that type.
const std::vector<std::pair<QString, DefaultsValue>>& defaultSettings();

// Registers every default in the registration domain of the given defaults:
// each applies only while its key has no stored value, and nothing is
// written to disk.
void registerDefaultSettings(UserDefaults& defaults);

}  // namespace zembo
