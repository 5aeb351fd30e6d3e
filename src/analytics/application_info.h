#pragma once

#include <QString>
#include <optional>

namespace zembo {

// The application's own facts that analytics reports: the version the user
// sees and the build number. Either may be missing; each reader then uses
// its own fallback ("0.0.0", "0").
struct ApplicationInfo {
    std::optional<QString> shortVersion;
    std::optional<QString> buildVersion;

    // The values the build was configured with.
    static ApplicationInfo current();

    QString shortVersionOr(const QString& fallback) const { return shortVersion.value_or(fallback); }
    QString buildVersionOr(const QString& fallback) const { return buildVersion.value_or(fallback); }
};

}  // namespace zembo
