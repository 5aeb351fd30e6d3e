/*
 * Computes the settings sidebar's geometry and the look of each section button as plain values
 * that the widget paints from. forHeight stacks the header, the seven buttons and the support card
 * from the top, in column coordinates, and pins the card to the column's foot. sectionAt and
 * sidebarEntries both index kAllSettingsSections in the same order as the buttons array, which
 * keeps each button's position paired with its section. The support card's rectangles are in the
 * card's own coordinates.
 */
#include "ui/settings/settings_sidebar_model.h"

#include "ui/settings/settings_controls_model.h"

namespace zembo {

SettingsSidebarLayout SettingsSidebarLayout::forHeight(double columnHeight) {
    SettingsSidebarLayout layout;
    const double contentX = kPaddingX;
    const double contentWidth = kColumnWidth - 2 * kPaddingX;
    // Worked numbers: contentX is 12 and contentWidth is 230 - 24 = 206. The icon sits at (24, 24,
    // 30, 30). The name starts at 54 + 10 = 64 and is 206 - 24 - 30 - 10 = 142 wide. The first
    // button then starts at y = 24 + 30 + 18 + 8 = 80.
    double y = kPaddingY;
    // The header is padded 12 either side inside the column's content.
    layout.icon = QRectF(contentX + 12, y, kIconSize, kIconSize);
    layout.name = QRectF(layout.icon.right() + 10, y, contentWidth - 24 - kIconSize - 10, kIconSize);
    y += kIconSize + kHeaderBottomPadding + kSpacing;
    // Each button takes 34 plus 8 of spacing, so after all seven buttons y is 80 + 7 * 42 = 374.
    // None of this depends on columnHeight.
    for (QRectF& button : layout.buttons) {
        button = QRectF(contentX, y, contentWidth, kButtonHeight);
        y += kButtonHeight + kSpacing;
    }
    // Worked numbers: for a height of 700 the card top is 700 - 230 = 470 and the spacer is 470 -
    // 8 - 374 = 88. Below a height of 612 the spacer is 0, and the card stays at 382, just under
    // the buttons.
    const double cardTop = columnHeight - kPaddingY - kCardSize;
    layout.spacerHeight = std::max(0.0, cardTop - kSpacing - y);
    layout.card = QRectF(contentX, std::max(cardTop, y + kSpacing), kCardSize, kCardSize);
    return layout;
}

// forHeight(0) puts the card at 382, so it ends at 588. Adding 24 gives 612.
double SettingsSidebarLayout::minimumHeight() { return forHeight(0).card.bottom() + kPaddingY; }

// Buttons do not overlap, so at most one of them contains the point. The 8-point gaps between
// buttons return none.
std::optional<ZemboSettingsSection> SettingsSidebarLayout::sectionAt(QPointF point) const {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].contains(point)) {
            return kAllSettingsSections[i];
        }
    }
    return std::nullopt;
}

// Entries are built in kAllSettingsSections order, so callers index the result by a section's
// position in that list.
std::array<SettingsSidebarEntry, 7> sidebarEntries(ZemboSettingsSection selected) {
    std::array<SettingsSidebarEntry, 7> entries{};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ZemboSettingsSection section = kAllSettingsSections[i];
        const bool isSelected = section == selected;
        entries[i] = {section,
                      sidebarTitle(section),
                      sidebarSymbol(section),
                      isSelected,
                      isSelected ? ViewColor::white() : settingsAccentBlue,
                      isSelected ? ViewColor::white() : ViewColor::theme(ThemeColor::label)};
    }
    return entries;
}

// Worked numbers: (12, 206 - 12 - 36 = 158, 206 - 24 = 182, 36).
QRectF SupportCardContent::buttonRect() {
    const double size = SettingsSidebarLayout::kCardSize;
    return QRectF(kPadding, size - kPadding - kButtonHeight, size - 2 * kPadding, kButtonHeight);
}

// The negative top places the heart partly above the card. Widgets that draw it must leave 20 of
// headroom above the card.
QRectF SupportCardContent::heartRect() { return QRectF(18, -20, 42, 40); }

}  // namespace zembo
