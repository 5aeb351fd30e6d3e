/*
 * Helpers behind the settings pop-ups and rows. They resolve which option a pop-up shows for a
 * stored id, the text on its button, the hour labels and hour menu, and a row title's colour by
 * its role.
 */
#include "ui/settings/settings_controls_model.h"

namespace zembo {

const ZemboSettingsPopupOption* selectedPopupOption(const std::vector<ZemboSettingsPopupOption>& options,
                                                    const QString& selection) {
    for (const ZemboSettingsPopupOption& option : options) {
        if (option.id == selection) {
            return &option;
        }
    }
    // An id that matches no option falls back to the first option, for display only. For example,
    // selection "x" over options a and b shows a.
    return options.empty() ? nullptr : &options.front();
}

QString popupButtonTitle(const std::vector<ZemboSettingsPopupOption>& options, const QString& selection) {
    const ZemboSettingsPopupOption* selected = selectedPopupOption(options, selection);
    return selected ? selected->title : QStringLiteral("Select");
}

// The cast to long long matches %lld on every platform. For example, 7 gives "07:00", 25 gives
// "25:00" and -1 gives "-1:00".
QString hourTitle(qint64 hour) { return QString::asprintf("%02lld:00", static_cast<long long>(hour)); }

std::vector<qint64> hourMenuEntries() {
    std::vector<qint64> hours;
    for (qint64 hour = 0; hour < 24; ++hour) {
        hours.push_back(hour);
    }
    return hours;
}

ViewColor rowTitleColor(SettingsButtonRole role) {
    return ViewColor::theme(role == SettingsButtonRole::destructive ? ThemeColor::systemRed : ThemeColor::label);
}

}  // namespace zembo
