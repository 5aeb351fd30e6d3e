#pragma once

#include "ui/settings/settings_binding.h"
#include "ui/settings/settings_catalogue.h"
#include "ui/settings/settings_controls_model.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace zembo {

// What a settings page shows, as plain data the widgets build themselves
// from: the group's title and its content, row by row. Built afresh
// whenever something the page reads changes.

// A push button in a row's right-hand column.
struct SettingsButtonSpec {
    QString title;
    SettingsButtonRole role = SettingsButtonRole::none;
    bool enabled = true;
    std::function<void()> action;
};

struct SettingsSwitchSpec {
    SettingBinding<bool> isOn;
};
struct SettingsPopupSpec {
    SettingBinding<QString> selection;
    std::vector<ZemboSettingsPopupOption> options;
    double width = settings_metrics::kStandardPopupWidth;
};
struct SettingsHourPopupSpec {
    SettingBinding<qint64> selection;
    double width = settings_metrics::kStandardPopupWidth;
};
// Buttons side by side, 8 apart.
struct SettingsButtonsSpec {
    std::vector<SettingsButtonSpec> buttons;
};

using SettingsAccessory =
    std::variant<std::monostate, SettingsSwitchSpec, SettingsPopupSpec, SettingsHourPopupSpec, SettingsButtonsSpec>;

enum class SettingsItemKind {
    row,          // ZemboSettingsRow: title, role, optional detail, accessory
    statusLine,   // ZemboSettingsStatusLine: title, value, optional detail
    divider,      // ZemboSettingsDivider
    textBlock,    // ZemboSettingsTextBlock: title, items, symbol and its colour
    aboutHeader,  // the About page's icon, name ("title"), tagline ("detail") and version line ("value")
};

struct SettingsPageItem {
    SettingsItemKind kind = SettingsItemKind::divider;
    QString title;
    std::optional<QString> detail;
    SettingsButtonRole role = SettingsButtonRole::none;
    SettingsAccessory accessory;
    QString value;
    QStringList items;
    QString symbolName;
    ViewColor symbolColor;

    static SettingsPageItem row(QString title, std::optional<QString> detail, SettingsAccessory accessory,
                                SettingsButtonRole role = SettingsButtonRole::none);
    static SettingsPageItem statusLine(QString title, QString value, std::optional<QString> detail);
    static SettingsPageItem divider();
    static SettingsPageItem textBlock(QString title, QStringList items, QString symbolName, ViewColor symbolColor);
};

struct SettingsPage {
    ZemboSettingsSection section = ZemboSettingsSection::general;
    QString groupTitle;
    std::vector<SettingsPageItem> items;

    std::size_t count(SettingsItemKind kind) const;
    // The first item of the kind with that title, or none.
    const SettingsPageItem* find(SettingsItemKind kind, const QString& title) const;
};

// Puts a divider between each two consecutive items.
std::vector<SettingsPageItem> separatedByDividers(std::vector<SettingsPageItem> items);

}  // namespace zembo
