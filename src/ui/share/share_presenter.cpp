/*
 * QtShareDesktop carries out each menu entry on the desktop. Text goes through the desktop
 * integration's pasteboard and images through Qt's clipboard. Saving runs a modal dialog followed
 * by an atomic byte copy, and opening goes through the workspace. MenuSharePresenter picks an
 * anchor, which is the asking button or a fallback window. It builds a self-deleting QMenu whose
 * actions capture copies of the share's text and image path, and pops it up without waiting. Later
 * the chosen action calls back into the ShareDesktop through a raw pointer, so that object must
 * outlive every menu.
 */
#include "ui/share/share_presenter.h"

#include "desktop/desktop_integration.h"
#include "platform/atomic_file_writer.h"
#include "platform/logging.h"
#include "ui/kit/theme.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QStandardPaths>
#include <QUrl>

namespace zembo {

void QtShareDesktop::copyText(const QString& text) { desktop_.pasteboard().setString(text); }

void QtShareDesktop::copyImage(const QString& imagePath) {
    // A path that cannot be read or decoded gives a null image, and then the clipboard keeps its
    // contents.
    const QImage image(imagePath);
    if (!image.isNull()) {
        QGuiApplication::clipboard()->setImage(image);
    }
}

QtShareDesktop::QtShareDesktop(DesktopIntegration& desktop, PicturesFolder picturesFolder, ShowAlert showAlert)
    : desktop_(desktop), picturesFolder_(std::move(picturesFolder)), showAlert_(std::move(showAlert)) {}

QString QtShareDesktop::userPicturesFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

std::unique_ptr<QFileDialog> QtShareDesktop::saveImageDialog(const QString& imagePath, QWidget* parent) const {
    const QFileInfo source(imagePath);
    // An unset callback, an empty answer or a folder mkpath cannot create all fall back to the
    // home folder; mkpath also succeeds for a folder that already exists.
    QString folder = picturesFolder_ ? picturesFolder_() : QString();
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        folder = QDir::homePath();
    }
    // Only a lowercase "jpg" suffix picks the JPEG filter; "a.JPG" or "a.jpeg" get the PNG filter,
    // while the copied bytes stay the same.
    const QString filter = source.suffix() == QLatin1String("jpg") ? QStringLiteral("JPEG image (*.jpg)")
                                                                   : QStringLiteral("PNG image (*.png)");
    // The suggestion joins the folder with the source's file name, e.g. ~/Pictures and
    // /tmp/x/Zembo-Usage-1.png give ~/Pictures/Zembo-Usage-1.png.
    auto dialog = std::make_unique<QFileDialog>(parent, QStringLiteral("Save Image"),
                                                QDir(folder).filePath(source.fileName()), filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    styleFileDialog(*dialog, currentColorScheme());
    return dialog;
}

void QtShareDesktop::saveImage(const QString& imagePath, QWidget* parent) {
    const std::unique_ptr<QFileDialog> dialog = saveImageDialog(imagePath, parent);
    // exec blocks until the dialog closes; a cancel or an empty selection returns with nothing
    // written.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        return;
    }
    // The dialog is gone, and so is the panel it opened over: the failure
    // is told in a window of its own.
    const std::optional<QString> error = copyImageFile(imagePath, dialog->selectedFiles().constFirst());
    if (error && showAlert_) {
        showAlert_(kSaveFailedTitle, *error);
    }
}

std::optional<QString> QtShareDesktop::copyImageFile(const QString& imagePath, const QString& target) {
    QFile in(imagePath);
    std::optional<QString> error;
    // The bytes are copied unchanged, not re-encoded, so the target keeps the source's format
    // whatever name was typed.
    if (!in.open(QIODevice::ReadOnly)) {
        error = in.errorString();
    } else {
        // Atomic, so that a file the user already had is never left half written.
        error = writeFileAtomically(target, in.readAll());
    }
    if (error) {
        qCWarning(zemboLog).noquote() << QStringLiteral("The image cannot be saved as %1: %2").arg(target, *error);
    }
    return error;
}

void QtShareDesktop::openImage(const QString& imagePath) {
    desktop_.workspace().openURL(QUrl::fromLocalFile(imagePath));
}

MenuSharePresenter::MenuSharePresenter(ShareDesktop& desktop, AnchorWindow anchorWindow)
    : desktop_(desktop), anchorWindow_(std::move(anchorWindow)) {}

QWidget* MenuSharePresenter::keyOrMainWindow() {
    // A popup comes first, so a share asked for from the open panel hangs over the panel and not
    // over the window behind it.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        return popup;
    }
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    // Last resort: the first visible plain window or dialog in topLevelWidgets' order; hidden
    // windows and other window types are skipped.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (window->isVisible() && (type == Qt::Window || type == Qt::Dialog)) {
            return window;
        }
    }
    return nullptr;
}

void MenuSharePresenter::present(const ShareItems& items, const QString& fallbackText, QWidget* anchor) {
    // The button that asked, while it is on screen; else the window's
    // anchor rectangle.
    QRect anchorRect;
    if (anchor && anchor->isVisible()) {
        anchorRect = anchor->rect();
    } else {
        // The fallback rectangle is in the window's own coordinates, which suits mapToGlobal on
        // that window below.
        anchor = anchorWindow_ ? anchorWindow_() : nullptr;
        anchorRect = kShareMenuAnchorRect;
    }
    // With neither a button nor a window, the text still reaches the clipboard.
    if (!anchor) {
        desktop_.copyText(fallbackText);
        return;
    }
    QWidget* window = anchor->window();
    // Parented to the anchor; WA_DeleteOnClose frees it once it closes, whether an action was
    // chosen or not.
    auto* menu = new QMenu(anchor);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    ShareDesktop* desktop = &desktop_;
    for (ShareMenuEntry entry : shareMenuEntries(items)) {
        QAction* action = menu->addAction(shareMenuTitle(entry));
        // Copied into each slot, so the actions stay valid after items goes out of scope when
        // present returns.
        const QString text = items.text;
        const QString image = items.imagePath.value_or(QString());
        QObject::connect(action, &QAction::triggered, menu, [desktop, entry, text, image, window] {
            switch (entry) {
                case ShareMenuEntry::copyText: desktop->copyText(text); break;
                case ShareMenuEntry::copyImage: desktop->copyImage(image); break;
                case ShareMenuEntry::saveImage: desktop->saveImage(image, window); break;
                case ShareMenuEntry::openImage: desktop->openImage(image); break;
            }
        });
    }
    // One pixel below the rectangle's bottom-left, e.g. the default (18, 18, 24, 24) gives window
    // point (18, 42), then maps to screen; popup returns at once.
    menu->popup(anchor->mapToGlobal(anchorRect.bottomLeft() + QPoint(0, 1)));
}

}  // namespace zembo
