#include "ui/share/share_presenter.h"

#include "ui/kit/desktop_services.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace zembo {

void QtShareDesktop::copyText(const QString& text) { DesktopPasteboard::shared().setString(text); }

void QtShareDesktop::copyImage(const QString& imagePath) {
    const QImage image(imagePath);
    if (!image.isNull()) {
        QGuiApplication::clipboard()->setImage(image);
    }
}

void QtShareDesktop::saveImage(const QString& imagePath, QWidget* parent) {
    const QFileInfo source(imagePath);
    const QString suffix = source.suffix();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString filter = suffix == QLatin1String("jpg") ? QStringLiteral("JPEG image (*.jpg)")
                                                           : QStringLiteral("PNG image (*.png)");
    const QString target = QFileDialog::getSaveFileName(parent, QStringLiteral("Save Image"),
                                                        QDir(folder).filePath(source.fileName()), filter);
    if (target.isEmpty()) {
        return;
    }
    QFile in(imagePath);
    if (!in.open(QIODevice::ReadOnly)) {
        return;
    }
    // Atomic, so that a file the user already had is never left half written.
    QSaveFile out(target);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(in.readAll());
        out.commit();
    }
}

void QtShareDesktop::openImage(const QString& imagePath) {
    DesktopWorkspace::shared().openURL(QUrl::fromLocalFile(imagePath));
}

QtShareDesktop& QtShareDesktop::shared() {
    static QtShareDesktop desktop;
    return desktop;
}

MenuSharePresenter::MenuSharePresenter(ShareDesktop& desktop, AnchorWindow anchorWindow)
    : desktop_(desktop), anchorWindow_(std::move(anchorWindow)) {}

QWidget* MenuSharePresenter::activeWindow() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        return popup;
    }
    return QApplication::activeWindow();
}

void MenuSharePresenter::present(const ShareItems& items, const QString& fallbackText) {
    QWidget* anchor = anchorWindow_ ? anchorWindow_() : nullptr;
    if (!anchor) {
        desktop_.copyText(fallbackText);
        return;
    }
    auto* menu = new QMenu(anchor);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    ShareDesktop* desktop = &desktop_;
    for (ShareMenuEntry entry : shareMenuEntries(items)) {
        QAction* action = menu->addAction(shareMenuTitle(entry));
        const QString text = items.text;
        const QString image = items.imagePath.value_or(QString());
        QObject::connect(action, &QAction::triggered, menu, [desktop, entry, text, image, anchor] {
            switch (entry) {
                case ShareMenuEntry::copyText:
                    desktop->copyText(text);
                    break;
                case ShareMenuEntry::copyImage:
                    desktop->copyImage(image);
                    break;
                case ShareMenuEntry::saveImage:
                    desktop->saveImage(image, anchor);
                    break;
                case ShareMenuEntry::openImage:
                    desktop->openImage(image);
                    break;
            }
        });
    }
    menu->popup(anchor->mapToGlobal(kShareMenuAnchorRect.bottomLeft() + QPoint(0, 1)));
}

}  // namespace zembo
