#pragma once

#include "ui/kit/view_color.h"
#include "ui/settings/settings_catalogue.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <array>
#include <optional>

namespace zembo {

// The left column of the settings window: the program's icon and name, one
// button per section and the support card at the foot. Positions are in the
// column's coordinates.
struct SettingsSidebarLayout {
    static constexpr double kColumnWidth = 230;
    static constexpr double kPaddingX = 12;
    static constexpr double kPaddingY = 24;
    static constexpr double kSpacing = 8;
    static constexpr double kIconSize = 30;
    static constexpr double kHeaderBottomPadding = 18;
    static constexpr double kButtonHeight = 34;
    static constexpr double kCardSize = 206;

    QRectF icon;
    QRectF name;  // "Zembo", beside the icon
    std::array<QRectF, 7> buttons;
    double spacerHeight = 0;
    QRectF card;

    // The layout in a column of the given height.
    static SettingsSidebarLayout forHeight(double columnHeight);
    // The shortest column that holds everything: in a shorter window the
    // column scrolls.
    static double minimumHeight();
    // The section whose button holds the point, or none.
    std::optional<ZemboSettingsSection> sectionAt(QPointF point) const;
};

// How one section button looks: the selected one white on the desktop's
// accent colour, the others with accent-blue symbols and label-coloured
// titles on no background.
struct SettingsSidebarEntry {
    ZemboSettingsSection section;
    QString title;
    QString symbolName;
    bool selected = false;
    // For the selected entry the widget uses white on the accent colour.
    ViewColor symbolColor;
    ViewColor titleColor;
};

std::array<SettingsSidebarEntry, 7> sidebarEntries(ZemboSettingsSection selected);

// The support card's fixed texts and colours.
struct SupportCardContent {
    static inline const QString kTitle = QStringLiteral("Help keep Zembo going");
    static inline const QString kBody = QStringLiteral(
        "If Zembo has been useful to you, please consider supporting its maintenance and continued development.");
    static inline const QString kButtonTitle = QStringLiteral("Support Zembo");
    static constexpr ViewColor kInk = ViewColor::srgb(30.0 / 255.0, 30.0 / 255.0, 30.0 / 255.0);
    static constexpr ViewColor kGradientStart = ViewColor::srgb(1.0, 226.0 / 255.0, 201.0 / 255.0);
    static constexpr ViewColor kGradientEnd = ViewColor::srgb(1.0, 168.0 / 255.0, 92.0 / 255.0);
    // In the card's coordinates: the title starts 30 below the top; the
    // button spans the card less 12 either side and ends 12 above the foot;
    // the heart stands 18 right and 20 up from the top-left corner.
    static constexpr double kTitleTop = 30;
    static constexpr double kBodyGap = 18;
    static constexpr double kPadding = 12;
    static constexpr double kButtonHeight = 36;
    static QRectF buttonRect();
    static QRectF heartRect();
};

}  // namespace zembo
