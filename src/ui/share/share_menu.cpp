/*
 * Turns a share into its menu entries and each entry into its title; the presenter adds one action
 * per entry in the list's order.
 */
#include "ui/share/share_menu.h"

namespace zembo {

QString shareMenuTitle(ShareMenuEntry entry) {
    switch (entry) {
        case ShareMenuEntry::copyText: return QStringLiteral("Copy Text");
        case ShareMenuEntry::copyImage: return QStringLiteral("Copy Image");
        case ShareMenuEntry::saveImage: return QStringLiteral("Save Image\u2026");
        case ShareMenuEntry::openImage: return QStringLiteral("Open Image");
    }
    // Reached only for a value outside the enum, which gets an empty title.
    return {};
}

std::vector<ShareMenuEntry> shareMenuEntries(const ShareItems& items) {
    if (!items.imagePath) {
        return {ShareMenuEntry::copyText};
    }
    return {ShareMenuEntry::copyText, ShareMenuEntry::copyImage, ShareMenuEntry::saveImage, ShareMenuEntry::openImage};
}

}  // namespace zembo
