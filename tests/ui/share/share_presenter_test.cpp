/*
 * Tests the share menu and the Qt desktop actions behind it. MenuSharePresenter asks its window
 * provider for a window and builds a QMenu under it, with one action per share item. Each action
 * calls the ShareDesktop, here either a recorder or the real QtShareDesktop. The menu sits below
 * the anchor button while that button is shown and falls back to a fixed corner of the window
 * otherwise. With no window, the fallback text goes straight to the clipboard. The QtShareDesktop
 * tests cover where the save dialog opens, a copy that must leave the chosen file whole on a full
 * disk, and failures reported on the log and to an alert callback.
 */
#include "ui/share/share_presenter.h"

#include "captured_log.h"
#include "desktop/desktop_integration.h"
#include "file_size_limit.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace zembo {
namespace {

// Records each desktop call as one string, in call order, so a test can compare the whole sequence
// at once; saveImage also notes whether it got a parent window.
class RecordingDesktop final : public ShareDesktop {
public:
    void copyText(const QString& text) override { calls << QStringLiteral("copy text ") + text; }
    void copyImage(const QString& path) override { calls << QStringLiteral("copy image ") + path; }
    void saveImage(const QString& path, QWidget* parent) override {
        calls << QStringLiteral("save image ") + path + (parent ? QStringLiteral(" over a window") : QString());
    }
    void openImage(const QString& path) override { calls << QStringLiteral("open image ") + path; }
    QStringList calls;
};

// The image path is only passed along as text here and is never read from disk.
const ShareItems kItems{QStringLiteral("Zembo speed test: 245 Mbps down, 18.7 Mbps up, 12 ms ping."),
                        QStringLiteral("/run/user/0/zembo-share/Zembo-Speed-Test-X.jpg")};

// Action texts in menu order.
QStringList titles(const QMenu& menu) {
    QStringList out;
    for (QAction* action : menu.actions()) {
        out << action->text();
    }
    return out;
}

TEST(SharePresenterTest, WithoutAWindowTheTextAloneGoesToTheClipboard) {
    // An image goes on the clipboard first, so the check below proves the presenter replaced it
    // with text alone.
    QGuiApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_ARGB32));
    DesktopIntegration desktop;
    QtShareDesktop share(desktop);
    // The provider returns no window, so no menu can be shown.
    MenuSharePresenter presenter(share, [] { return nullptr; });
    // The fallback text, not the items' text, is what reaches the clipboard.
    presenter.present(kItems, QStringLiteral("the fallback"), nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "the fallback");
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasImage());
}

TEST(SharePresenterTest, MenuBelowTheAnchorOffersTextAndImage) {
    QWidget window;
    window.resize(360, 358);
    window.show();
    RecordingDesktop desktop;
    MenuSharePresenter presenter(desktop, [&] { return &window; });

    // With no anchor the menu opens at (18, 42) in window coordinates.
    presenter.present(kItems, kItems.text, nullptr);
    QMenu* menu = window.findChild<QMenu*>();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(titles(*menu), (QStringList{"Copy Text", "Copy Image", "Save Image\u2026", "Open Image"}));
    EXPECT_EQ(menu->pos(), window.mapToGlobal(QPoint(18, 42)));
    // Showing the menu calls nothing on the desktop; only triggering an action does.
    EXPECT_TRUE(desktop.calls.isEmpty());
    // Triggering every action in menu order must give the calls in that same order, with the save
    // call getting the window as its parent.
    for (QAction* action : menu->actions()) {
        action->trigger();
    }
    EXPECT_EQ(desktop.calls, (QStringList{QStringLiteral("copy text ") + kItems.text,
                                          QStringLiteral("copy image ") + *kItems.imagePath,
                                          QStringLiteral("save image ") + *kItems.imagePath + " over a window",
                                          QStringLiteral("open image ") + *kItems.imagePath}));
    menu->close();
    // The closed menu is deleted later, and flushing deferred deletes shows that a closed menu
    // does not linger as the window's child; the next present builds a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window.findChild<QMenu*>());

    // A share whose image could not be made offers the text alone.
    presenter.present({kItems.text, std::nullopt}, kItems.text, nullptr);
    menu = window.findChild<QMenu*>();
    ASSERT_TRUE(menu);
    // With no image path only the text action is offered.
    EXPECT_EQ(titles(*menu), QStringList{"Copy Text"});
    menu->close();
}

// Returns the first visible menu; menus closed earlier in this test stay as hidden children
// because deferred deletes are not flushed here.
QMenu* openMenu(QWidget& window) {
    for (QMenu* menu : window.findChildren<QMenu*>()) {
        if (menu->isVisible()) return menu;
    }
    return nullptr;
}

TEST(SharePresenterTest, MenuHangsFromTheButtonThatAskedWhileItIsShown) {
    QWidget window;
    window.resize(382, 369);
    auto* button = new QPushButton(&window);
    button->setGeometry(262, 131, 38, 38);
    window.show();
    RecordingDesktop desktop;
    MenuSharePresenter presenter(desktop, [&] { return &window; });

    struct Case {
        const char* name;
        bool buttonShown;
        QPoint menuAt;
    };
    // The shown button is 38 high, so (0, 38) is its bottom-left corner; a hidden button gives the
    // same window corner as a null anchor.
    const Case cases[] = {
        {"below the button", true, button->mapToGlobal(QPoint(0, 38))},
        // The result view gave way before the share: the window's corner.
        {"button gone", false, window.mapToGlobal(QPoint(18, 42))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button->setVisible(c.buttonShown);
        presenter.present(kItems, kItems.text, button);
        QMenu* menu = openMenu(window);
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->pos(), c.menuAt);
        menu->close();
    }
}

TEST(SharePresenterTest, WithoutAnActiveWindowTheMainWindowAnchors) {
    // A shown tool-tip window must not count as the main window. With no active window, the shown
    // ordinary top-level widget is returned, and once that is hidden nothing is.
    QWidget tip(nullptr, Qt::ToolTip);
    tip.show();
    QWidget settings;
    settings.show();
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    EXPECT_EQ(MenuSharePresenter::keyOrMainWindow(), &settings);
    settings.hide();
    EXPECT_EQ(MenuSharePresenter::keyOrMainWindow(), nullptr);
}

TEST(ShareDesktopTest, SaveImageOpensInThePicturesFolderEvenBeforeItExists) {
    QTemporaryDir home;
    DesktopIntegration desktop;
    const QString image = QStringLiteral("/run/user/0/zembo-share/Zembo-Speed-Test-X.jpg");
    const QString pictures = home.filePath(QStringLiteral("Pictures"));
    // The pictures provider names a folder that does not exist yet under the temporary home, and
    // the save dialog must still open in it.
    const auto dialog = QtShareDesktop(desktop, [&] { return pictures; }).saveImageDialog(image, nullptr);
    EXPECT_EQ(dialog->directory().absolutePath(), pictures);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);

    // A folder that cannot be made (below a regular file): the home folder.
    QFile file(home.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // This folder cannot be made beneath a regular file, so the dialog opens in the home folder.
    const auto fallback = QtShareDesktop(desktop, [&] {
                              return home.filePath(QStringLiteral("file/Pictures"));
                          }).saveImageDialog(image, nullptr);
    EXPECT_EQ(fallback->directory().absolutePath(), QDir::homePath());
}

// The file the user chose keeps what it held when the copy runs out of
// room, and the failure is said on the log.
TEST(ShareDesktopTest, SavingOnAFullDiskKeepsTheChosenFileWhole) {
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("card.png"));
    const QString chosen = dir.filePath(QStringLiteral("chosen.png"));
    // The source is 5000 bytes, far past the 16-byte limit below, and the chosen file starts out
    // holding "old".
    for (const auto& [path, bytes] : {std::pair{image, QByteArray(5000, 'i')}, std::pair{chosen, QByteArray("old")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    testing::CapturedLog log;
    std::optional<QString> error;
    {
        const testing::FileSizeLimit full(16);
        ASSERT_TRUE(full.active());
        // copyImageFile returns an error message on failure and nullopt on success.
        error = QtShareDesktop::copyImageFile(image, chosen);
    }
    const auto content = [&] {
        QFile file(chosen);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The failed copy leaves the chosen file's old content in place.
    EXPECT_EQ(content(), "old");
    ASSERT_TRUE(error.has_value());
    const std::vector<QString> said = log.take();
    ASSERT_EQ(said.size(), 1u);
    // Exactly one log line, built from the chosen path and the same error the call returned.
    EXPECT_EQ(said[0], QStringLiteral("The image cannot be saved as %1: %2").arg(chosen, *error));

    // Without the limit the same copy succeeds and replaces the old content with all 5000 bytes.
    EXPECT_EQ(QtShareDesktop::copyImageFile(image, chosen), std::nullopt);
    EXPECT_EQ(content(), QByteArray(5000, 'i'));
}

// "Save Image…" closes its dialog, and the panel it opened over is gone by
// then: a save that fails is told on screen, as the CSV export's is, and
// one that works says nothing.
TEST(ShareDesktopTest, ASaveThatFailsIsToldOnScreen) {
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("card.png"));
    {
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(5000, 'i'));
    }
    DesktopIntegration desktop;
    std::vector<std::pair<QString, QString>> alerts;
    // The third argument receives each alert's title and message.
    QtShareDesktop share(
        desktop, [&] { return dir.path(); },
        [&](const QString& title, const QString& message) { alerts.emplace_back(title, message); });
    // Chooses the file in the dialog as a user would, once it is open.
    const auto saveAs = [&](const QString& chosen) {
        // saveImage runs the dialog before it returns, so the choice is queued beforehand and
        // fires from inside the dialog's own event loop.
        QTimer::singleShot(0, [chosen] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            dialog->selectFile(chosen);
            static_cast<QDialog*>(dialog)->accept();  // as the Save button does
        });
        share.saveImage(image, nullptr);
    };
    testing::CapturedLog log;
    {
        const testing::FileSizeLimit full(16);
        ASSERT_TRUE(full.active());
        saveAs(dir.filePath(QStringLiteral("full.png")));
    }
    // The failed save raises exactly one alert, with the "Save failed" title and a non-empty
    // reason.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].first, "Save failed");
    EXPECT_FALSE(alerts[0].second.isEmpty());
    // The log keeps its line, with the same reason. (Qt's dialog may say
    // things of its own on the offscreen platform.)
    const QString line = QStringLiteral("The image cannot be saved as %1: %2")
                             .arg(dir.filePath(QStringLiteral("full.png")), alerts[0].second);
    const std::vector<QString> said = log.take();
    // The line is counted rather than the log's size, since Qt may add lines of its own.
    EXPECT_EQ(std::count(said.begin(), said.end(), line), 1);
    // A failed save leaves no file at the chosen path.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("full.png"))));

    saveAs(dir.filePath(QStringLiteral("saved.png")));
    // The successful save raises no further alert and writes all 5000 bytes.
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("saved.png"))).size(), 5000);
}

}  // namespace
}  // namespace zembo
