/*
 * Builds the plain page items and queries a page's list. The factories fill only the fields their
 * kind uses, and everything else keeps its default. separatedByDividers interleaves the dividers
 * the layout draws between items.
 */
#include "ui/settings/settings_page.h"

namespace zembo {

SettingsPageItem SettingsPageItem::row(QString title, std::optional<QString> detail, SettingsAccessory accessory,
                                       SettingsButtonRole role) {
    SettingsPageItem item;
    item.kind = SettingsItemKind::row;
    item.title = std::move(title);
    item.detail = std::move(detail);
    item.accessory = std::move(accessory);
    item.role = role;
    return item;
}

SettingsPageItem SettingsPageItem::statusLine(QString title, QString value, std::optional<QString> detail) {
    SettingsPageItem item;
    item.kind = SettingsItemKind::statusLine;
    item.title = std::move(title);
    item.value = std::move(value);
    item.detail = std::move(detail);
    return item;
}

// A default item already has the divider kind and empty fields, so the divider needs no setup.
SettingsPageItem SettingsPageItem::divider() { return SettingsPageItem{}; }

SettingsPageItem SettingsPageItem::textBlock(QString title, QStringList items, QString symbolName,
                                             ViewColor symbolColor) {
    SettingsPageItem item;
    item.kind = SettingsItemKind::textBlock;
    item.title = std::move(title);
    item.items = std::move(items);
    item.symbolName = std::move(symbolName);
    item.symbolColor = symbolColor;
    return item;
}

std::size_t SettingsPage::count(SettingsItemKind kind) const {
    std::size_t n = 0;
    for (const SettingsPageItem& item : items) {
        n += item.kind == kind ? 1 : 0;
    }
    return n;
}

// Returns a pointer into items, which stays valid only while this page's vector is not changed or
// destroyed.
const SettingsPageItem* SettingsPage::find(SettingsItemKind kind, const QString& title) const {
    for (const SettingsPageItem& item : items) {
        if (item.kind == kind && item.title == title) {
            return &item;
        }
    }
    return nullptr;
}

// Takes the list by value and moves each item out, so [a, b, c] becomes [a, divider, b, divider,
// c]. An empty list stays empty, and a single item gets no divider.
std::vector<SettingsPageItem> separatedByDividers(std::vector<SettingsPageItem> items) {
    std::vector<SettingsPageItem> out;
    for (SettingsPageItem& item : items) {
        // Skipping the divider before the first item puts dividers only between neighbours, never
        // at the ends.
        if (!out.empty()) {
            out.push_back(SettingsPageItem::divider());
        }
        out.push_back(std::move(item));
    }
    return out;
}

}  // namespace zembo
