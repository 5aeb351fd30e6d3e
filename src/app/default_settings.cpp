/*
 * Builds the default list once from the registered setting keys and hands it to the defaults as a
 * map.
 */
#include "app/default_settings.h"

#include "platform/settings_keys.h"

#include <map>

namespace zembo {

const std::vector<std::pair<QString, DefaultsValue>>& defaultSettings() {
    // Built on the first call and kept for the rest of the process. Each key's registeredDefault
    // is dereferenced, so every registered key must have one.
    static const std::vector<std::pair<QString, DefaultsValue>> settings = [] {
        std::vector<std::pair<QString, DefaultsValue>> list;
        for (const SettingKey* key : keys::registeredSettings()) {
            list.emplace_back(key->name, *key->registeredDefault);
        }
        return list;
    }();
    return settings;
}

void registerDefaultSettings(UserDefaults& defaults) {
    const auto& settings = defaultSettings();
    defaults.registerDefaults(std::map<QString, DefaultsValue>(settings.begin(), settings.end()));
}

}  // namespace zembo
