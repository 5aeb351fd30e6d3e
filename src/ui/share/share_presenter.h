#pragma once

#include "ui/share/share_menu.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QMenu;
class QWidget;

namespace zembo {

class DesktopIntegration;

// The desktop operations behind the share menu's entries.
class ShareDesktop {
public:
    virtual ~ShareDesktop() = default;
    // Replaces the clipboard's contents with the plain text.
    virtual void copyText(const QString& text) = 0;
    virtual void copyImage(const QString& imagePath) = 0;
    // Asks where to save (a file dialog over the parent) and copies the file there.
    virtual void saveImage(const QString& imagePath, QWidget* parent) = 0;
    // Opens the image in the user's image viewer.
    virtual void openImage(const QString& imagePath) = 0;
};

// The real desktop: its clipboard, a file dialog and the desktop's default
// application for the file.
class QtShareDesktop final : public ShareDesktop {
public:
    // Where "Save Image…" starts; the user's pictures folder by default.
    using PicturesFolder = std::function<QString()>;
    // Shows the user an alert with a title and a message.
    using ShowAlert = std::function<void(const QString& title, const QString& message)>;
    // The title of the alert of a save that failed; its message is why.
    static inline const QString kSaveFailedTitle = QStringLiteral("Save failed");

    // A save that fails is said on the log and, through showAlert, on screen.
    explicit QtShareDesktop(DesktopIntegration& desktop, PicturesFolder picturesFolder = userPicturesFolder,
                            ShowAlert showAlert = {});

    void copyText(const QString& text) override;
    void copyImage(const QString& imagePath) override;
    void saveImage(const QString& imagePath, QWidget* parent) override;
    void openImage(const QString& imagePath) override;

    // The save dialog, open at the pictures folder with the image's name.
    // A pictures folder that does not exist yet is made (a file dialog
    // given a missing folder opens in the working directory); one that
    // cannot be made gives way to the home folder.
    std::unique_ptr<QFileDialog> saveImageDialog(const QString& imagePath, QWidget* parent) const;
    static QString userPicturesFolder();
    // Copies the image to the chosen file, replacing it whole or not at
    // all; a failure is said on the log, and its reason returned.
    static std::optional<QString> copyImageFile(const QString& imagePath, const QString& target);

private:
    DesktopIntegration& desktop_;
    PicturesFolder picturesFolder_;
    ShowAlert showAlert_;
};

// Offers a share to the user.
class SharePresenter {
public:
    virtual ~SharePresenter() = default;
    // The items in their order; the fallback text is what goes to the
    // clipboard when there is nowhere to show the offer. `anchor`: the
    // control that asked for the share, none when not known.
    virtual void present(const ShareItems& items, const QString& fallbackText, QWidget* anchor) = 0;
};

// Shows the share menu and returns at once; the menu acts by itself and
// deletes itself when closed. It hangs below the anchor, the button whose
// click asked for the share, while that button is on screen, else
// below the anchor rectangle of the window to anchor in. Without either the
// fallback text goes to the clipboard and nothing is shown.
class MenuSharePresenter final : public SharePresenter {
public:
    // The window to anchor in without a button; by default keyOrMainWindow.
    using AnchorWindow = std::function<QWidget*()>;

    explicit MenuSharePresenter(ShareDesktop& desktop, AnchorWindow anchorWindow = keyOrMainWindow);
    void present(const ShareItems& items, const QString& fallbackText, QWidget* anchor) override;

    // The open popup (the panel), else the active window, else the main
    // window, which on this desktop is the first shown ordinary window
    // (the settings window, say).
    static QWidget* keyOrMainWindow();

private:
    ShareDesktop& desktop_;
    AnchorWindow anchorWindow_;
};

}  // namespace zembo
