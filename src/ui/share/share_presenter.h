#pragma once

#include "ui/share/share_menu.h"

#include <QString>
#include <functional>

class QMenu;
class QWidget;

namespace zembo {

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

// The real desktop: the application clipboard, a file dialog and the
// desktop's default application for the file.
class QtShareDesktop final : public ShareDesktop {
public:
    void copyText(const QString& text) override;
    void copyImage(const QString& imagePath) override;
    void saveImage(const QString& imagePath, QWidget* parent) override;
    void openImage(const QString& imagePath) override;
    static QtShareDesktop& shared();
};

// Offers a share to the user.
class SharePresenter {
public:
    virtual ~SharePresenter() = default;
    // The items in their order; the fallback text is what goes to the
    // clipboard when there is nowhere to show the offer.
    virtual void present(const ShareItems& items, const QString& fallbackText) = 0;
};

// Shows the share menu below the anchor rectangle of the active window and
// returns at once; the menu acts by itself and deletes itself when closed.
// Without a window the fallback text goes to the clipboard and nothing is
// shown.
class MenuSharePresenter final : public SharePresenter {
public:
    // The window to anchor in; by default the open popup (the panel), else
    // the active window.
    using AnchorWindow = std::function<QWidget*()>;

    explicit MenuSharePresenter(ShareDesktop& desktop = QtShareDesktop::shared(),
                                AnchorWindow anchorWindow = activeWindow);
    void present(const ShareItems& items, const QString& fallbackText) override;

    static QWidget* activeWindow();

private:
    ShareDesktop& desktop_;
    AnchorWindow anchorWindow_;
};

}  // namespace zembo
