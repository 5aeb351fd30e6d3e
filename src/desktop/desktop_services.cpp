/*
 * Puts text on the desktop clipboard and hands addresses to the desktop's opener. Local files go
 * to openWithDesktop as paths, and every other address goes as encoded text.
 */
#include "desktop/desktop_services.h"

#include "platform/linux/desktop_opener.h"

#include <QClipboard>
#include <QGuiApplication>

namespace zembo {

bool DesktopPasteboard::setString(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        return false;
    }
    // Success is judged only by reading the clipboard back: any other text found there afterwards
    // makes this return false.
    clipboard->setText(text, QClipboard::Clipboard);
    // X11 gives no failure report; reading back tells whether we own it.
    return clipboard->text(QClipboard::Clipboard) == text;
}

bool DesktopWorkspace::openURL(const QUrl& url) {
    if (!url.isValid()) {
        return false;
    }
    // A file URL goes as its local path, and any other address as fully encoded text, so a space
    // reaches the opener as %20.
    if (url.isLocalFile()) {
        openWithDesktop(url.toLocalFile(), OpenedItem::file);
    } else {
        openWithDesktop(url.toString(QUrl::FullyEncoded), OpenedItem::link);
    }
    return true;
}

}  // namespace zembo
