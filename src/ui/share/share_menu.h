#pragma once

#include <QRect>
#include <QString>
#include <optional>
#include <vector>

namespace zembo {

// What one share offers: its text first, then the card's image file when the
// export produced one.
struct ShareItems {
    QString text;
    std::optional<QString> imagePath;
};

// The entries of the share menu, the desktop's stand-in for a share picker.
enum class ShareMenuEntry { copyText, copyImage, saveImage, openImage };

QString shareMenuTitle(ShareMenuEntry entry);
// Every entry with an image; only "Copy Text" without one.
std::vector<ShareMenuEntry> shareMenuEntries(const ShareItems& items);

// Without the button that asked for the share, the menu opens below this
// rectangle of the anchor window (window coordinates): a 24-point square 18
// points in from the top left.
inline constexpr QRect kShareMenuAnchorRect{18, 18, 24, 24};

}  // namespace zembo
