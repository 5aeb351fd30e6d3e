/*
 * Drives the settings window as real widgets over a SettingsFixture, checking geometry, rendered
 * pixels, recorded analytics events, writes to defaults and store counters. The fixture class
 * builds the view only on first use, so a test can change the fixture or the colour scheme before
 * the view exists. row and control find widgets by title on the page currently shown, and render
 * forces a refresh before taking a snapshot. Page rebuilds happen after the triggering event, so
 * tests call processEvents between an action and the check of its effect. Standalone tests cover
 * popup buttons and the alert window without the view.
 */
#include "ui/settings/zembo_settings_view.h"

#include "qt_printers.h"
#include "render_probe.h"
#include "settings_fixture.h"
#include "ui/kit/theme.h"
#include "ui/kit/widget_snapshot.h"
#include "ui/settings/settings_inputs.h"
#include "ui/settings/settings_layout.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <gmock/gmock.h>

namespace zembo {
namespace {

namespace ks = keys::settings;
using ::testing::ElementsAre;
using enum ZemboPostHogEvent;
using Section = ZemboSettingsSection;
using testing::colorNear;
using testing::pixelAt;

class SettingsViewTest : public ::testing::Test {
protected:
    // The view is built once per test from the fixture's dependencies as they stand at that first
    // call, then reused.
    ZemboSettingsView& view() {
        if (!view_) {
            view_ = std::make_unique<ZemboSettingsView>(f.dependencies());
        }
        return *view_;
    }

    // The row of the shown page with that title.
    ZemboSettingsRow* row(const QString& title) {
        // Only the items of the group now shown are searched, so a row on another section is not
        // found. The first title match wins. ADD_FAILURE records a non-fatal failure and the test
        // goes on.
        for (SettingsItemWidget* item : view().group()->items()) {
            auto* row = qobject_cast<ZemboSettingsRow*>(item);
            if (row && row->titleText()->text() == title) return row;
        }
        ADD_FAILURE() << "no row " << title.toStdString();
        return nullptr;
    }
    template <typename Control>
    Control* control(const QString& title) {
        // Returns the first accessory, in accessories() order, that casts to Control.
        for (QWidget* widget : row(title)->accessories()) {
            if (auto* control = qobject_cast<Control*>(widget)) return control;
        }
        ADD_FAILURE() << "no control in " << title.toStdString();
        return nullptr;
    }
    QImage render() {
        // Refreshing first makes pending rebuilds and scheme changes appear in the picture.
        view().refreshNow();
        return snapshotWidget(view());
    }
    // The position of a widget of the view, in the view's coordinates.
    QRect inView(const QWidget* widget) { return QRect(widget->mapTo(&view(), QPoint(0, 0)), widget->size()); }

    // Declared before view_, so it is destroyed after the view that was built from its
    // dependencies.
    testing::SettingsFixture f;
    std::unique_ptr<ZemboSettingsView> view_;
};

TEST_F(SettingsViewTest, FullSizeWindowWithTheSidebarColumnAndAWhiteBackgroundInLight) {
    EXPECT_EQ(view().size(), QSize(940, 660));
    // It grows no larger, and shrinks only on a screen too small for it.
    EXPECT_EQ(view().maximumSize(), QSize(940, 660));
    EXPECT_EQ(view().sizeHint(), QSize(940, 660));
    EXPECT_EQ(inView(view().sidebar()), QRect(0, 0, 230, 660));
    // The column starts one pixel past the sidebar's 230 width: 230 + 1 + 709 = 940.
    EXPECT_EQ(inView(view().detailColumn()), QRect(231, 0, 709, 660));
    EXPECT_EQ(view().detailColumn()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    const QImage light = render();
    // The point (600, 640) lies inside the detail column, near the window's foot.
    EXPECT_TRUE(colorNear(pixelAt(light, QPointF(600, 640)), Qt::white));
    {
        // The dark scheme holds only inside this block and is restored when the scope ends.
        testing::SchemeScope dark(ColorScheme::dark);
        const QImage image = render();
        EXPECT_TRUE(colorNear(pixelAt(image, QPointF(600, 640)), theme::color(ThemeColor::windowBackground)));
        // The sidebar keeps the control-background colour.
        EXPECT_TRUE(colorNear(pixelAt(image, QPointF(5, 400)), theme::color(ThemeColor::controlBackground)));
    }
    // The group sits 34 in from the detail column's edge and 24 down.
    EXPECT_EQ(inView(view().group()).topLeft(), QPoint(231 + 34, 24));
    // With no section chosen, the first page shown is General.
    EXPECT_EQ(view().group()->title(), "General");
}

TEST_F(SettingsViewTest, SidebarHighlightsTheSelectionAndSelectsOnClick) {
    const QImage image = render();
    const QRect general = inView(view().sidebar()->sectionButton(Section::general));
    EXPECT_EQ(general, QRect(12, 80, 206, 34));
    // The sample is taken 200 into the 206-wide button at its vertical centre, clear of the symbol
    // at its left.
    EXPECT_TRUE(colorNear(pixelAt(image, QPointF(general.left() + 200, general.center().y())), theme::controlAccent()));
    const QRect usage = inView(view().sidebar()->sectionButton(Section::usage));
    EXPECT_TRUE(colorNear(pixelAt(image, QPointF(usage.left() + 200, usage.center().y())),
                          theme::color(ThemeColor::controlBackground)));
    // An unselected entry's symbol is drawn in the settings blue.
    const QRectF symbol(usage.left() + 12, usage.top(), 20, usage.height());
    // Scans the symbol's area at pixel centres with a tolerance of 12 and stops at the first
    // match, so a single blue pixel is enough.
    bool blue = false;
    for (int y = static_cast<int>(symbol.top()); y < symbol.bottom() && !blue; ++y) {
        for (int x = static_cast<int>(symbol.left()); x < symbol.right() && !blue; ++x) {
            blue = colorNear(pixelAt(image, QPointF(x + 0.5, y + 0.5)), theme::color(settingsAccentBlue), 12);
        }
    }
    EXPECT_TRUE(blue);

    QTest::mouseClick(view().sidebar()->sectionButton(Section::notifications), Qt::LeftButton);
    // Lets the section change take effect before the title is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(view().group()->title(), "Notifications");
    // Shown for the picture first, then the choice.
    EXPECT_THAT(f.events(), ElementsAre(settingsOpened, notificationConfigurations));
    QTest::mouseClick(view().sidebar()->sectionButton(Section::about), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(view().group()->title(), "About Zembo");
}

TEST_F(SettingsViewTest, SupportCardStaysAtTheFootAndItsButtonReportsThenOpens) {
    SupportCard* card = view().sidebar()->supportCard();
    // The card's square is 206 wide, its foot 24 above the window's; the
    // heart stands out 20 above it.
    EXPECT_EQ(inView(card), QRect(12, 410, 206, 226));
    QTest::mouseClick(card->button(), Qt::LeftButton);
    EXPECT_THAT(f.events(), ElementsAre(supportZemboSettingsClicked));
    // The same click also called the fixture's support page opener exactly once.
    EXPECT_EQ(f.log, (QStringList{"support page after 1"}));
    const QImage image = render();
    // The button is the dark ink capsule.
    const QRect button = inView(card->button());
    EXPECT_EQ(button.size(), QSize(182, 36));
    EXPECT_TRUE(colorNear(pixelAt(image, QPointF(button.left() + 20, button.center().y())), QColor(30, 30, 30)));
}

TEST(SettingsSupportCardTest, WithoutASupportPageTheCardIsLeftOut) {
    testing::SettingsFixture f;
    ZemboSettingsViewModel::Dependencies dependencies = f.dependencies();
    // With no opener the view is built without a usable support target.
    dependencies.openSupportPage = nullptr;
    ZemboSettingsView view(std::move(dependencies));
    // Showing the window makes the check meaningful, since an unshown widget is never visible
    // anyway.
    view.show();
    EXPECT_FALSE(view.sidebar()->supportCard()->isVisible());
}

TEST_F(SettingsViewTest, RowsKeepTheirControlColumnAndAlignByTheirDetail) {
    render();
    ZemboSettingsRow* withDetail = row("Launch Zembo at login");
    ZemboSettingsRow* plain = row("Tray display");
    // The control column is 260 wide whether or not the row has a detail line.
    EXPECT_EQ(withDetail->accessoryColumn()->width(), 260);
    EXPECT_EQ(plain->accessoryColumn()->width(), 260);
    // Every control column ends at the same right edge.
    EXPECT_EQ(inView(withDetail->accessoryColumn()).right(), inView(plain->accessoryColumn()).right());
    EXPECT_GE(plain->height(), 34);
    // With a detail the title and the control share their top; without one
    // they share their centre.
    auto* toggle = control<ZemboSettingsSwitch>("Launch Zembo at login");
    EXPECT_EQ(inView(withDetail->titleText()).top(), inView(toggle).top());
    auto* popup = control<ZemboSettingsPopup>("Tray display");
    // A tolerance of 1 absorbs rounding when integer centres are compared.
    EXPECT_NEAR(inView(plain->titleText()).center().y(), inView(popup).center().y(), 1);
    EXPECT_EQ(popup->size(), QSize(220, 32));
    EXPECT_EQ(popup->buttonTitle(), "Breakdown-aware");
}

TEST_F(SettingsViewTest, DestructiveRowTitlesAreRed) {
    view().model().selectSection(Section::usage);
    const QImage image = render();
    const QRect red = inView(row("Reset all usage history")->titleText());
    const QRect plain = inView(row("Units")->titleText());
    const QColor background = theme::color(ThemeColor::controlBackground);
    // Bounds of the pixels that differ from the background by the threshold of 60, i.e. the
    // title's ink.
    const QRectF redInk = testing::inkBounds(image, background, red, 60);
    ASSERT_FALSE(redInk.isEmpty());
    QColor darkest = background;
    for (int x = static_cast<int>(redInk.left()); x < static_cast<int>(redInk.right()); ++x) {
        const QColor c = pixelAt(image, QPointF(x + 0.5, redInk.center().y()));
        // Keeps any pixel that is darker, or leans further towards red, so anti-aliased edges do
        // not decide the result.
        if (c.value() < darkest.value() || c.red() - c.green() > darkest.red() - darkest.green()) darkest = c;
    }
    // The destructive title's red exceeds its green by more than 80; a plain title stays near grey
    // (difference under 20).
    EXPECT_GT(darkest.red() - darkest.green(), 80);
    const QRectF plainInk = testing::inkBounds(image, background, plain, 60);
    const QColor text = pixelAt(image, plainInk.center());
    EXPECT_LT(std::abs(text.red() - text.green()), 20);
}

TEST_F(SettingsViewTest, SwitchesWriteThroughTheTrackedBindingAndQuietHoursAddTheirRows) {
    view().model().selectSection(Section::notifications);
    // Builds the notifications page before the items are counted.
    view().refreshNow();
    const std::size_t items = view().group()->items().size();
    auto* quiet = control<ZemboSettingsSwitch>("Quiet hours");
    ASSERT_FALSE(quiet->isOn());
    QTest::mouseClick(quiet, Qt::LeftButton);
    // The write and its analytics capture happen within the click, before any event processing.
    EXPECT_EQ(f.defaults.boolValue(ks::quietHoursEnabled), true);
    EXPECT_EQ(f.analytics.captures.back().properties.at("setting"), "quietHoursEnabled");
    // The page is rebuilt after the click, not under it.
    QCoreApplication::processEvents();
    // Enabling quiet hours adds four items; only the start and end rows are checked by title.
    EXPECT_EQ(view().group()->items().size(), items + 4);
    EXPECT_EQ(control<ZemboSettingsHourPopup>("Quiet hours start")->buttonTitle(), "22:00");
    EXPECT_EQ(control<ZemboSettingsHourPopup>("Quiet hours end")->buttonTitle(), "07:00");
}

TEST_F(SettingsViewTest, PopupMenusWriteEveryChoiceAndControlsKeepThemselvesAcrossUpdates) {
    render();
    auto* popup = control<ZemboSettingsPopup>("Appearance");
    // makeMenu(nullptr) builds the menu without showing it, so actions can be triggered directly;
    // the unique_ptr owns it.
    std::unique_ptr<QMenu> menu(popup->makeMenu(nullptr));
    QStringList entries;
    for (QAction* action : menu->actions()) entries << action->text();
    EXPECT_EQ(entries, (QStringList{"System", "Light", "Dark"}));
    // Entry 2 is Dark, which is stored as the lowercase key "dark".
    menu->actions()[2]->trigger();
    EXPECT_EQ(f.defaults.stringValue(ks::appearance), "dark");
    QCoreApplication::processEvents();
    // The same page updated in place: the very same control now reads Dark.
    EXPECT_EQ(control<ZemboSettingsPopup>("Appearance"), popup);
    EXPECT_EQ(popup->buttonTitle(), "Dark");
    EXPECT_EQ(view().group()->rebuilds(), 1u);

    view().model().selectSection(Section::notifications);
    // Writing the default directly, then refreshing, adds the hour rows without a click.
    f.defaults.setBool(ks::quietHoursEnabled, true);
    view().refreshNow();
    auto* hours = control<ZemboSettingsHourPopup>("Quiet hours start");
    std::unique_ptr<QMenu> hourMenu(hours->makeMenu(nullptr));
    // One entry per hour from 00:00, so entry 5 writes the value 5.
    ASSERT_EQ(hourMenu->actions().size(), 24);
    EXPECT_EQ(hourMenu->actions().front()->text(), "00:00");
    hourMenu->actions()[5]->trigger();
    EXPECT_EQ(f.defaults.integerValue(ks::quietHoursStartHour), 5);
}

TEST_F(SettingsViewTest, PopupMenusOpenInTheSchemeTheAppearanceSettingPicks) {
    // Restores the scheme active before the test, since followSetting changes the current scheme.
    testing::SchemeScope restore(currentColorScheme());
    render();
    auto* popup = control<ZemboSettingsPopup>("Appearance");
    // The window colour of the menu the popup button opens.
    auto menuBackground = [&] {
        QTest::mouseClick(popup, Qt::LeftButton);
        // Clicking the button opens the menu as the active popup; if none opened, an invalid
        // colour is returned and the comparison fails.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return QColor();
        const QColor background = menu->palette().color(QPalette::Window);
        menu->close();
        return background;
    };
    Appearance appearance;
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        // Each pass selects one scheme through the appearance setting before the menu is opened.
        appearance.followSetting(scheme == ColorScheme::dark ? "dark" : "light");
        EXPECT_EQ(menuBackground(), theme::color(ThemeColor::windowBackground, scheme));
    }
}

TEST(SettingsPopupWidgetTest, ChoosingTheSelectedEntryStillWritesThroughTheBinding) {
    QStringList writes;
    QString stored = "light";
    ZemboSettingsPopup popup({[&] { return stored; }, [&](const QString& v) { writes << v; }},
                             {{"system", "System", std::nullopt}, {"light", "Light", std::nullopt}}, 220);
    std::unique_ptr<QMenu> menu(popup.makeMenu(nullptr));
    menu->actions()[1]->trigger();
    // Choosing the entry already selected writes again; no repeat is skipped.
    menu->actions()[1]->trigger();
    EXPECT_EQ(writes, (QStringList{"light", "light"}));

    std::vector<qint64> hours;
    // The getter returns 7, shown zero-padded as "07:00"; entry 7 still writes 7 though it is
    // unchanged.
    ZemboSettingsHourPopup hourPopup({[] { return qint64(7); }, [&](const qint64& h) { hours.push_back(h); }}, 220);
    EXPECT_EQ(hourPopup.buttonTitle(), "07:00");
    std::unique_ptr<QMenu> hourMenu(hourPopup.makeMenu(nullptr));
    hourMenu->actions()[7]->trigger();
    EXPECT_EQ(hours, (std::vector<qint64>{7}));
}

TEST(SettingsPopupWidgetTest, AnEmptyListShowsSelectAndOpensAnEmptyMenu) {
    QString stored = "anything";
    ZemboSettingsPopup popup({[&] { return stored; }, [&](const QString& v) { stored = v; }}, {}, 220);
    // With no entries nothing can match the stored value, so the button reads "Select".
    EXPECT_EQ(popup.buttonTitle(), "Select");
    std::unique_ptr<QMenu> menu(popup.makeMenu(nullptr));
    EXPECT_TRUE(menu->actions().isEmpty());
}

TEST_F(SettingsViewTest, AlertsCoverTheWindowAndCloseWithTheirButtonsOrEscape) {
    view().show();
    view().model().selectSection(Section::privacy);
    view().refreshNow();
    // This button asks for confirmation; processEvents lets the overlay appear.
    QTest::mouseClick(control<SettingsPushButton>("Clear all stored data"), Qt::LeftButton);
    QCoreApplication::processEvents();
    SettingsAlertOverlay* overlay = view().alertOverlay();
    ASSERT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), view().rect());
    QStringList titles;
    for (SettingsPushButton* button : overlay->buttons()) titles << button->title();
    EXPECT_EQ(titles, (QStringList{"Clear", "Cancel"}));

    // Escape dismisses without running the reset: the confirmation flag clears and resetCount
    // stays 0.
    QTest::keyClick(overlay, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(view().model().clearStoredDataConfirmation());
    EXPECT_EQ(f.store.resetCount, 0);

    // A stored usage unit lets the last check show that clearing also removes stored defaults.
    f.defaults.setString(ks::usageUnits, "gigabytes");
    // Opens the same confirmation through the model instead of the button.
    view().model().confirmClearStoredData();
    QCoreApplication::processEvents();
    // The front button is Clear, given the order Clear, Cancel.
    QTest::mouseClick(overlay->buttons().front(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(f.store.resetCount, 1);
    EXPECT_EQ(f.store.refreshCount, 1);
    EXPECT_FALSE(f.defaults.hasStoredValue(ks::usageUnits));
}

// The same alert in a window of its own: the card is the window, centred on
// the screen, and a button or Escape runs its action and closes it.
TEST(SettingsAlertWindowTest, TheCardFillsItsWindowAndClosesWithItsButtonOrEscape) {
    // Each pass presents a fresh window: first closed by clicking OK, then by Escape.
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "OK");
        int acted = 0;
        // The QPointer becomes null once the window is deleted, which the final check relies on.
        QPointer<SettingsAlertWindow> window = SettingsAlertWindow::present(
            {SettingsAlertKind::exportFailed,
             QStringLiteral("Save failed"),
             QStringLiteral("No space left on device"),
             {{QStringLiteral("OK"), SettingsButtonRole::cancel, true, [&acted] { ++acted; }}}});
        ASSERT_TRUE(window);
        ASSERT_TRUE(window->isVisible());
        SettingsAlertOverlay* overlay = window->overlay();
        EXPECT_TRUE(overlay->isVisible());
        EXPECT_EQ(overlay->geometry(), window->rect());
        EXPECT_EQ(overlay->cardRect(), QRectF(window->rect()));
        EXPECT_EQ(window->width(), 300);
        const QRect screen = window->screen()->availableGeometry();
        // Only the horizontal centre is compared with the screen's available area, within 1 pixel.
        EXPECT_LE(std::abs(window->frameGeometry().center().x() - screen.center().x()), 1);
        ASSERT_EQ(overlay->buttons().size(), 1);
        SettingsPushButton* ok = overlay->buttons().front();
        EXPECT_EQ(ok->title(), "OK");
        // The button stands inside the card, at its foot.
        EXPECT_TRUE(window->rect().contains(ok->geometry()));
        EXPECT_GT(ok->geometry().top(), window->height() / 2);
        // Undimmed: the card's colour reaches the window's corner.
        const QImage picture = snapshotWidget(*window);
        // The corner pixel has the card's own colour, so no dimming layer covers the card.
        EXPECT_TRUE(colorNear(pixelAt(picture, QPointF(2, 2)), QColor(246, 246, 246)));

        if (byEscape) {
            QTest::keyClick(overlay, Qt::Key_Escape);
        } else {
            QTest::mouseClick(ok, Qt::LeftButton);
        }
        // Runs pending deferred deletions now, so a window closed with deleteLater is gone before
        // the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The action ran exactly once on either path, so Escape also runs the cancel-role button's
        // action.
        EXPECT_EQ(acted, 1);
        EXPECT_FALSE(window);
    }
}

TEST_F(SettingsViewTest, ShowingTheWindowReportsItOpened) {
    view().show();
    EXPECT_THAT(f.events(), ElementsAre(settingsOpened));
    view().hide();
    view().show();
    // A second show after hide reports again, so each show is reported, not only the first.
    EXPECT_THAT(f.events(), ElementsAre(settingsOpened, settingsOpened));
}

}  // namespace
}  // namespace zembo
