#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zembo {

// The enrichment service's attribution mark: its image from the
// application's resources, else its name as text.
struct TessivoWordmarkModel {
    static constexpr double kImageWidth = 88.0;
    static constexpr double kImageHeight = 18.0;
    static constexpr double kTextPixelSize = 13.0;
    static constexpr double kTextMinimumScale = 0.72;
    static constexpr const char* kFallbackText = "Tessivo";

    // Image resource names, in lookup order.
    static QStringList resourceNames() { return {QStringLiteral("tessivo-logo"), QStringLiteral("tessivo-logo.png")}; }

    // The first resource name that `exists` accepts, or nothing.
    static std::optional<QString> findResource(const std::function<bool(const QString&)>& exists) {
        for (const QString& name : resourceNames()) {
            if (exists(name)) {
                return name;
            }
        }
        return std::nullopt;
    }
};

}  // namespace zembo
