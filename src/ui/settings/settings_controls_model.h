#pragma once

#include "ui/kit/view_color.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace zembo {

// The fixed light cyan blue of the settings window (sRGB 65, 183, 222), the
// same in both schemes: the sidebar's unselected symbols and the bullets of
// three privacy text blocks.
inline constexpr ViewColor settingsAccentBlue = ViewColor::srgb(65.0 / 255.0, 183.0 / 255.0, 222.0 / 255.0);

// A button's or a row's role; destructive ones draw their title in red.
enum class SettingsButtonRole { none, destructive, cancel };

// One choice of a pop-up: the identifier it writes, the title it shows and
// an optional symbol shown before the title. All three count for equality.
struct ZemboSettingsPopupOption {
    QString id;
    QString title;
    std::optional<QString> symbolName;

    bool operator==(const ZemboSettingsPopupOption&) const = default;
};

// The option a pop-up shows as selected: the first whose id equals the
// selection, else the first of the list, else none. The stored value is
// never corrected by this choice.
const ZemboSettingsPopupOption* selectedPopupOption(const std::vector<ZemboSettingsPopupOption>& options,
                                                    const QString& selection);
// The text on a pop-up's button: the selected option's title, or "Select"
// when the list is empty.
QString popupButtonTitle(const std::vector<ZemboSettingsPopupOption>& options, const QString& selection);
// An hour as a pop-up shows it: "%02d:00" (7 -> "07:00"); values outside
// 0 to 23 are formatted the same way, uncorrected.
QString hourTitle(qint64 hour);
// The hour pop-up's menu: 0 to 23 in ascending order.
std::vector<qint64> hourMenuEntries();

// The colour of a row's title for its role: the system red for a
// destructive row, the label colour otherwise.
ViewColor rowTitleColor(SettingsButtonRole role);

// The controls' sizes, in device-independent pixels.
namespace settings_metrics {
inline constexpr double kGroupSpacing = 16;  // title to box
inline constexpr double kGroupTitleSize = 17;
inline constexpr double kBoxPaddingX = 14;
inline constexpr double kBoxPaddingY = 12;
inline constexpr double kBoxRadius = 8;
inline constexpr double kRowSpacing = 18;
inline constexpr double kRowMinimumHeight = 34;
inline constexpr double kRowTitleSize = 14;
inline constexpr double kRowDetailSize = 12;
inline constexpr double kRowTextSpacing = 4;
inline constexpr double kRowSpacerMinimum = 24;
inline constexpr double kAccessoryWidth = 260;
inline constexpr double kPopupHeight = 32;
inline constexpr double kPopupRadius = 7;
inline constexpr double kPopupPaddingX = 12;
inline constexpr double kPopupTitleMinimumScale = 0.76;
inline constexpr double kStatusValueMinimumScale = 0.72;
inline constexpr double kStandardPopupWidth = 220;
inline constexpr double kDividerPadding = 10;
inline constexpr double kTextBlockSpacing = 8;
// A row narrower than its control column, the space beside it and this much
// for its title (a window shrunk to a small screen) puts the control under
// the title instead, with this much between them.
inline constexpr double kRowTitleMinimumWidth = 180;
inline constexpr double kStackedRowSpacing = 8;
inline constexpr double kStackedRowBelowWidth =
    kAccessoryWidth + kRowSpacerMinimum + 2 * kRowSpacing + kRowTitleMinimumWidth;
}  // namespace settings_metrics

}  // namespace zembo
