#include "ui/provider/carrier_pill.h"
#include "ui/provider/provider_details_tooltip.h"
#include "ui/provider/provider_logo_badge.h"
#include "ui/provider/provider_tooltip_window.h"
#include "ui/provider/tessivo_wordmark.h"

#include "desktop/strip_surface.h"
#include "fake_clock.h"
#include "fake_desktop.h"
#include "fake_desktop_integration.h"
#include "gallery_registry.h"
#include "manual_scheduler.h"
#include "qt_printers.h"
#include "recording_product_analytics.h"
#include "render_probe.h"
#include "scripted_random.h"
#include "ui/kit/companion_pointer_route.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/marquee_text.h"
#include "ui/kit/scroll_gesture_monitor.h"
#include "ui/kit/theme.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <gmock/gmock.h>

#include <set>

namespace zembo {
namespace {

using testing::colorNear;
using ::testing::ElementsAre;
using testing::over;
using testing::pixelAt;

// Logos answered when the test says so.
class ScriptedLogos final : public ProviderLogoSource {
public:
    std::shared_ptr<HttpTask> load(const QUrl& url, Completion completion) override {
        requested.push_back(url);
        pending.push_back(std::move(completion));
        return nullptr;
    }
    void answer(std::optional<QImage> image) {
        auto completion = std::move(pending.front());
        pending.erase(pending.begin());
        completion(std::move(image));
    }
    std::vector<QUrl> requested;
    std::vector<Completion> pending;
};

QImage solid(const QColor& color) {
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

ProviderDetails answered(const QString& ip = "198.51.100.4") {
    ProviderDetails details;
    details.displayName = "Telekom";
    details.fullName = "Deutsche Telekom AG";
    details.publicIP = ip;
    details.asn = "AS3320";
    details.location = "Berlin, Germany";
    return details;
}

class ProviderWidgetTest : public ::testing::Test {
protected:
    ProviderViewServices services() {
        ProviderViewServices s;
        s.analytics = &analytics;
        s.scheduler = &scheduler;
        s.clock = &clock;
        s.logos = &logos;
        s.pasteboard = &pasteboard;
        s.workspace = &workspace;
        s.random = &random;
        s.desktop = &desktop;
        s.homePageAddress = "https://tessivo.example/";
        return s;
    }

    // A pill whose name scrolls, in a page of a shown window, once its
    // scrolling has begun.
    std::pair<QWidget*, CarrierPill*> scrollingPillIn(testing::CardWindow& window) {
        auto* page = new QWidget(&window);  // the page and header around the pill
        page->resize(160, 50);
        ProviderDetails provider = answered();
        provider.displayName = "Deutsche Telekom AG";
        auto* pill = new CarrierPill("Deutsche Telekom AG", provider, page, services());
        pill->move(20, 10);
        window.showAround(*page);
        scheduler.advance(0.45);
        return {page, pill};
    }

    // Time passes in 10 ms slices, the window shown after each.
    void scrollInSlices(QWidget& window, int slices) {
        for (int slice = 0; slice < slices; ++slice) {
            scheduler.advance(0.01);
            testing::shownOnScreen(window);
        }
    }

    testing::RecordingProductAnalytics analytics;
    testing::FakeClock clock;
    testing::ManualScheduler scheduler{&clock};
    ScriptedLogos logos;
    testing::FakePasteboard pasteboard;
    testing::RecordingWorkspace workspace;
    testing::ScriptedRandom random;
    testing::FakeDesktopIntegration desktop;
};

TEST_F(ProviderWidgetTest, PillOpensItsCardBelowItselfAndClosesItWhenHidden) {
    QWidget holder;
    holder.resize(400, 120);
    auto* pill = new CarrierPill("Acme Wi-Fi", std::nullopt, &holder, services());
    pill->move(200, 20);
    holder.show();
    QSignalSpy presented(pill, &CarrierPill::detailsPresentedChanged);
    EXPECT_EQ(pill->size(), QSize(122, 31));

    // A press outside the capsule's round end is no click.
    QTest::mouseClick(pill, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(analytics.events().empty());

    QTest::mouseClick(pill, Qt::LeftButton, {}, QPoint(31, 15));
    scheduler.runPosted();
    ProviderTooltipWindow* window = pill->tooltipWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    const QPointF corner = pill->mapToGlobal(QPointF(122, 31));
    EXPECT_EQ(window->geometry(), QRect(corner.x() - 268, corner.y() + 8, 264, 252));
    EXPECT_EQ(window->card()->model().subtitle(), "Acme Wi-Fi network");

    // New details while open reach the card.
    pill->setProviderDetails(answered());
    scheduler.runPosted();
    EXPECT_EQ(window->card()->model().title(), "Telekom");

    QTest::mouseClick(pill, Qt::LeftButton, {}, QPoint(61, 15));
    scheduler.runPosted();
    EXPECT_FALSE(window->isVisible());
    QTest::mouseClick(pill, Qt::LeftButton, {}, QPoint(61, 15));
    scheduler.runPosted();
    EXPECT_EQ(pill->tooltipWindow(), window);
    EXPECT_TRUE(window->isVisible());

    holder.hide();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(pill->isDetailsPresented());
    EXPECT_THAT(analytics.events(), ElementsAre(ZemboPostHogEvent::ispPillClicked, ZemboPostHogEvent::ispPillClicked,
                                                ZemboPostHogEvent::ispPillClicked));
    ASSERT_EQ(presented.size(), 4);
    EXPECT_FALSE(presented.last().at(0).toBool());

    // Shown again, the pill starts closed.
    holder.show();
    scheduler.runPosted();
    EXPECT_FALSE(window->isVisible());
}

// Counts the paints a widget receives.
class PaintCounter final : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST_F(ProviderWidgetTest, AScrollingNameRepaintsOnlyItsOwnStripAndKeepsWhatLiesBeneath) {
    testing::MotionScope motion(true);
    testing::SchemeScope light(ColorScheme::light);
    testing::CardWindow window(QColor(236, 240, 246));
    auto [page, pill] = scrollingPillIn(window);
    MarqueeText* name = pill->nameText();
    ASSERT_EQ(name->model().state(), MarqueeModel::State::scrolling);

    PaintCounter pagePaints, pillPaints, namePaints;
    page->installEventFilter(&pagePaints);
    pill->installEventFilter(&pillPaints);
    name->installEventFilter(&namePaints);
    // Two seconds in 10 ms slices: 48 points of travel, one step and one
    // repaint per pixel, none of them reaching the pill or the page.
    const std::size_t waiting = scheduler.pendingDelayed();
    scrollInSlices(window, 200);
    EXPECT_EQ(scheduler.pendingDelayed(), waiting);  // one next step at a time
    EXPECT_TRUE(name->drawsOwnBackground());
    EXPECT_NEAR(name->offset(), -48.0, 0.5);
    EXPECT_GE(namePaints.paints, 47);
    EXPECT_LE(namePaints.paints, 50);
    EXPECT_LE(pillPaints.paints, 1);  // the first frame lets Qt paint beneath the strip once
    EXPECT_LE(pagePaints.paints, 1);
    // The strip's leading column, where the fade hides the text, shows the
    // pill's fill as the row just above the strip does.
    const QPoint strip = name->mapTo(&window, QPoint(0, 0));
    const auto showsTheFillBeneath = [&] {
        const QImage shown = testing::shownOnScreen(window);
        return shown.pixel(strip + QPoint(0, 1)) == shown.pixel(strip + QPoint(0, -1));
    };
    EXPECT_TRUE(showsTheFillBeneath());

    // The pill changes colour under the scrolling name: the strip shows the new fill.
    testing::SchemeScope dark(ColorScheme::dark);
    scrollInSlices(window, 10);
    EXPECT_TRUE(name->drawsOwnBackground());
    EXPECT_TRUE(showsTheFillBeneath());
}

// A surface that keeps what it was last given to show, and, where it takes
// frames ahead of their time, those still waiting.
struct SurfaceRecord {
    int frames = 0;
    bool shown = false;
    bool refuses = false;
    bool takesFramesAhead = false;
    QRect area;
    QImage frame;
    struct Waiting {
        double due;  // the clock's uptime
        QImage frame;
    };
    std::vector<Waiting> waiting;
    std::set<double> handedOverAt;
};

class RecordingSurface final : public StripSurface {
public:
    RecordingSurface(SurfaceRecord& record, const Clock& clock) : record_(record), clock_(clock) {}
    ~RecordingSurface() override { hide(); }
    bool show(const QRect& devicePixels, const QImage& frame) override {
        if (record_.refuses) return false;
        ++record_.frames;
        record_.shown = true;
        record_.area = devicePixels;
        record_.frame = frame;
        record_.waiting.clear();
        return true;
    }
    bool showLater(const QRect& devicePixels, const QImage& frame, double seconds) override {
        if (!record_.takesFramesAhead || !record_.shown || devicePixels != record_.area) return false;
        record_.waiting.push_back({clock_.uptime() + seconds, frame});
        record_.handedOverAt.insert(clock_.uptime());
        return true;
    }
    void hide() override {
        record_.shown = false;
        record_.waiting.clear();
    }

private:
    SurfaceRecord& record_;
    const Clock& clock_;
};

// Every strip that asks the desktop for a surface gets a recording one.
void recordSurfaces(testing::FakeDesktopIntegration& desktop, SurfaceRecord& record, const Clock& clock) {
    desktop.surfaces = [&record, &clock](QWidget*) { return std::make_unique<RecordingSurface>(record, clock); };
}

TEST_F(ProviderWidgetTest, AScrollingNameMovesOnItsOwnSurfaceWhereNothingLiesOverIt) {
    testing::MotionScope motion(true);
    testing::SchemeScope light(ColorScheme::light);
    SurfaceRecord record;
    recordSurfaces(desktop, record, clock);
    testing::CardWindow window(QColor(236, 240, 246));
    auto [page, pill] = scrollingPillIn(window);
    MarqueeText* name = pill->nameText();
    testing::shownOnScreen(window);
    ASSERT_TRUE(record.shown);
    const QRect strip(name->mapTo(&window, QPoint(0, 0)), name->size());
    EXPECT_EQ(record.area, strip);  // at scale 1, its device pixels are its logical ones

    // Two seconds of scrolling: a frame on the surface per pixel of travel,
    // and no paint of the window at all.
    PaintCounter namePaints;
    name->installEventFilter(&namePaints);
    const int framesBefore = record.frames;
    scrollInSlices(window, 200);
    EXPECT_EQ(namePaints.paints, 0);
    EXPECT_GE(record.frames - framesBefore, 47);
    EXPECT_LE(record.frames - framesBefore, 50);
    // The frame is the name over the pill's pixels: the faded leading
    // column is the pill's fill, and the name's ink is in it.
    const QImage shown = testing::shownOnScreen(window);
    const QColor fill = shown.pixelColor(strip.topLeft() + QPoint(0, -1));
    EXPECT_TRUE(colorNear(record.frame.pixelColor(0, 1), fill, 2));
    EXPECT_FALSE(testing::inkBounds(record.frame, fill, 40).isEmpty());

    // The page repaints the left half of the strip alone. Beneath the
    // other half the window still holds the row Qt painted two seconds
    // ago: the frames must not show that old row behind the moving one.
    const QRect inPage(name->mapTo(page, QPoint(0, 0)), name->size());
    page->update(inPage.adjusted(0, 0, -inPage.width() / 2, 0));
    testing::shownOnScreen(window);
    testing::shownOnScreen(window);
    ASSERT_TRUE(record.shown);
    const QImage afterPartialRepaint = record.frame;
    name->update();
    testing::shownOnScreen(window);
    EXPECT_EQ(afterPartialRepaint, record.frame);

    // Something laid over the name: Qt paints it again, under the overlay.
    auto* overlay = new QWidget(page);
    overlay->setGeometry(0, 0, 160, 50);
    overlay->show();
    scheduler.advance(0.05);
    testing::shownOnScreen(window);
    EXPECT_FALSE(record.shown);
    EXPECT_GE(namePaints.paints, 1);
    delete overlay;
    testing::shownOnScreen(window);
    scheduler.advance(0.05);
    EXPECT_TRUE(record.shown);

    // The pill moves: the surface follows it, over its new pixels.
    pill->move(30, 12);
    testing::shownOnScreen(window);
    scheduler.advance(0.05);
    EXPECT_TRUE(record.shown);
    EXPECT_EQ(record.area, QRect(name->mapTo(&window, QPoint(0, 0)), name->size()));

    // Partly outside the page, which cuts it: Qt paints what shows of it.
    page->resize(90, 50);
    testing::shownOnScreen(window);
    scheduler.advance(0.05);
    testing::shownOnScreen(window);
    EXPECT_FALSE(record.shown);
    page->resize(160, 50);
    testing::shownOnScreen(window);
    scheduler.advance(0.05);
    EXPECT_TRUE(record.shown);

    // The pill changes colour under the name: the frames show the new fill.
    testing::SchemeScope dark(ColorScheme::dark);
    const QImage darkShown = testing::shownOnScreen(window);
    scheduler.advance(0.05);
    const QPoint darkStrip = name->mapTo(&window, QPoint(0, 0));
    EXPECT_TRUE(colorNear(record.frame.pixelColor(0, 1), darkShown.pixelColor(darkStrip + QPoint(0, -1)), 2));

    // A surface that cannot show leaves the strip to Qt.
    record.refuses = true;
    pill->move(20, 10);
    testing::shownOnScreen(window);
    scheduler.advance(0.05);
    testing::shownOnScreen(window);
    EXPECT_FALSE(record.shown);
    const int paints = namePaints.paints;
    scrollInSlices(window, 50);
    EXPECT_GE(namePaints.paints - paints, 10);
    EXPECT_TRUE(name->drawsOwnBackground());

    // Hidden, the strip gives its surface up.
    record.refuses = false;
    window.hide();
    EXPECT_FALSE(record.shown);
}

// Where the surface takes frames ahead of their time, the strip hands it a
// second of moves at once and wakes about once a second, not once per pixel.
TEST_F(ProviderWidgetTest, AScrollingNameHandsItsSurfaceASecondOfMovesAtATime) {
    testing::MotionScope motion(true);
    testing::SchemeScope light(ColorScheme::light);
    SurfaceRecord record;
    record.takesFramesAhead = true;
    recordSurfaces(desktop, record, clock);
    testing::CardWindow window(QColor(236, 240, 246));
    auto [page, pill] = scrollingPillIn(window);
    MarqueeText* name = pill->nameText();
    testing::shownOnScreen(window);
    ASSERT_TRUE(record.shown);
    const QPoint strip = name->mapTo(&window, QPoint(0, 0));

    PaintCounter namePaints;
    name->installEventFilter(&namePaints);
    const double start = clock.uptime();
    scrollInSlices(window, 200);
    EXPECT_EQ(namePaints.paints, 0);
    EXPECT_LE(record.handedOverAt.size(), 4U);
    // Every move of those two seconds waits on the surface, a pixel of
    // travel (1/24 s at scale 1) after the one before; the next second's
    // moves are there already.
    std::vector<const SurfaceRecord::Waiting*> due;
    for (const SurfaceRecord::Waiting& waiting : record.waiting) {
        if (waiting.due > start && waiting.due <= start + 2.0) due.push_back(&waiting);
    }
    EXPECT_GE(due.size(), 47U);
    EXPECT_LE(due.size(), 50U);
    ASSERT_FALSE(record.waiting.empty());
    EXPECT_GE(record.waiting.back().due, clock.uptime() + 0.25);
    EXPECT_LE(record.waiting.back().due, clock.uptime() + 1.0);
    for (std::size_t i = 1; i < due.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(due[i]->due - due[i - 1]->due, 1.0 / 24.0, 0.002);
        // Where the fade leaves the name whole, each frame is the one before moved a pixel left.
        const QImage& before = due[i - 1]->frame;
        const QImage& after = due[i]->frame;
        bool movedAPixel = true;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 10; x < 60; ++x) movedAPixel = movedAPixel && after.pixel(x, y) == before.pixel(x + 1, y);
        }
        EXPECT_TRUE(movedAPixel);
    }

    // The pill turns dark under the name: what waits is dropped, and what
    // is handed over next shows the new fill.
    testing::SchemeScope dark(ColorScheme::dark);
    const QImage darkShown = testing::shownOnScreen(window);
    EXPECT_TRUE(record.waiting.empty());
    const QColor darkFill = darkShown.pixelColor(strip + QPoint(0, -1));
    scrollInSlices(window, 50);
    ASSERT_FALSE(record.waiting.empty());
    for (const SurfaceRecord::Waiting& waiting : record.waiting) {
        EXPECT_TRUE(colorNear(waiting.frame.pixelColor(0, 1), darkFill, 2));
    }

    // Something opaque laid over the name, which Qt then leaves unpainted:
    // at the window's next repaint, before any wake, the surface goes.
    auto* overlay = new QWidget(page);
    overlay->setAutoFillBackground(true);
    overlay->setGeometry(0, 0, 160, 50);
    overlay->show();
    testing::shownOnScreen(window);
    EXPECT_FALSE(record.shown);
    EXPECT_TRUE(record.waiting.empty());
    delete overlay;
    scrollInSlices(window, 50);
    EXPECT_TRUE(record.shown);
    EXPECT_FALSE(record.waiting.empty());

    // A new name restarts the scrolling: the old name's moves go at once.
    name->setText("Vodafone Kabel Deutschland");
    EXPECT_TRUE(record.waiting.empty());

    // The surface stops taking frames ahead (it lost the display's
    // timing): once those waiting run out, the row moves a pixel at a time.
    scrollInSlices(window, 100);
    ASSERT_FALSE(record.waiting.empty());
    record.takesFramesAhead = false;
    const int frames = record.frames;
    scrollInSlices(window, 150);
    EXPECT_GE(record.frames - frames, 10);

    window.hide();
    EXPECT_FALSE(record.shown);
    EXPECT_TRUE(record.waiting.empty());
}

// A picture of a scrolling name shows the pill beneath it as the picture
// has it, not as the widget's offscreen window showed it (there the pill's
// translucent fill lay over another background).
TEST_F(ProviderWidgetTest, APictureOfAScrollingNameShowsThePillBeneathIt) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::light ? "light" : "dark");
        testing::SchemeScope scope(scheme);
        QWidget holder;
        ProviderDetails provider = answered();
        provider.displayName = "Vodafone Kabel Deutschland GmbH";
        auto* pill = new CarrierPill("Home", provider, &holder, services());
        pill->move(12, 12);
        const QImage picture =
            snapshotWidget(holder, QSize(146, 55), 1.0, theme::color(ThemeColor::panelCardBackground, scheme));
        // The strip's leading column, faded clear, shows the fill as the row above the strip does.
        const QPoint strip = pill->nameText()->mapTo(&holder, QPoint(0, 0));
        EXPECT_TRUE(colorNear(picture.pixelColor(strip + QPoint(0, 1)), picture.pixelColor(strip + QPoint(0, -1)), 2));
    }
}

TEST_F(ProviderWidgetTest, AHostileNameIsShownLiterally) {
    ProviderDetails details = answered();
    details.displayName = "<b>Evil</b>\n\x1b[31m";
    CarrierPill pill("Home", details, nullptr, services());
    EXPECT_EQ(pill.nameText()->text(), "<b>Evil</b> [31m");
    EXPECT_EQ(pill.accessibleName(), "Show provider details for <b>Evil</b> [31m");
}

TEST_F(ProviderWidgetTest, CardCopiesTheAddressAndOpensTheHomePage) {
    ProviderDetailsTooltip card(ProviderDetails::lookupPending("Acme Wi-Fi"), ProviderTooltipWindowBridgeModel::kAccent,
                                services());
    card.show();
    EXPECT_FALSE(card.copyButton()->isVisible());

    card.setDetails(answered(" 198.51.100.4 "));
    ASSERT_TRUE(card.copyButton()->isVisible());
    card.copyButton()->click();
    EXPECT_THAT(pasteboard.written, ElementsAre(" 198.51.100.4 "));
    EXPECT_TRUE(card.model().copiedIP());

    card.footerButton()->click();
    EXPECT_THAT(workspace.opened, ElementsAre(QUrl("https://tessivo.example/")));
    EXPECT_THAT(analytics.events(), ElementsAre(ZemboPostHogEvent::ipCopied, ZemboPostHogEvent::tessivoFooterClicked));
}

// Without a home page the footer is a plain credit: no arrow that promises
// a link, and a click opens nothing.
TEST_F(ProviderWidgetTest, WithoutAHomePageTheFooterIsNoLink) {
    using Model = ProviderDetailsTooltipModel;
    const QColor backdrop = theme::color(ThemeColor::panelCardBackground, ColorScheme::light);
    const QRectF footer = Model::footerRect();
    // The arrow's place in the footer, right of the wordmark, clear of the card's outline.
    const QRectF arrowCorner(footer.right() - Model::kFooterPadding - 18, footer.center().y() - 9, 18, 18);
    for (const QString& home : {QString("https://tessivo.example/"), QString()}) {
        SCOPED_TRACE(home.toStdString());
        ProviderViewServices s = services();
        s.homePageAddress = home;
        ProviderDetailsTooltip card(answered(), ProviderTooltipWindowBridgeModel::kAccent, s);
        const QImage picture = snapshotWidget(card, card.sizeHint(), 1.0, backdrop);
        // The band as it shows beside the arrow's place.
        const QColor band = pixelAt(picture, QPointF(footer.right() - 6, footer.center().y()));
        EXPECT_EQ(testing::inkBounds(picture, band, arrowCorner).isEmpty(), home.isEmpty());
        workspace.opened.clear();
        card.show();
        card.footerButton()->click();
        EXPECT_EQ(workspace.opened.empty(), home.isEmpty());
    }
}

// Clicks as the desktop delivers them: to the window under the pointer,
// which an open popup takes over.
void clickOnScreen(QWidget* widget, QPoint local, Qt::MouseButton button = Qt::LeftButton) {
    QWindow* handle = widget->window()->windowHandle();
    ASSERT_TRUE(handle);
    QTest::mouseClick(handle, button, {}, handle->mapFromGlobal(widget->mapToGlobal(local)));
}

TEST_F(ProviderWidgetTest, TheCardTakesItsOwnClicksWhileThePanelPopupIsOpen) {
    // The panel is a popup; a chip of it lies under the card, another beside it.
    QWidget panel(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    panel.setGeometry(100, 100, 382, 420);
    auto* under = new KitButton(&panel);
    under->setGeometry(40, 60, 300, 300);
    auto* beside = new KitButton(&panel);
    beside->setGeometry(0, 380, 80, 30);
    QSignalSpy underClicks(under, &QAbstractButton::clicked);
    QSignalSpy besideClicks(beside, &QAbstractButton::clicked);
    panel.show();
    ASSERT_EQ(QApplication::activePopupWidget(), &panel);

    ProviderTooltipWindow window(answered(), services());
    window.showAt(QRectF(150, 150, 264, 252));
    ProviderDetailsTooltip* card = window.card();
    ASSERT_TRUE(card->copyButton()->isVisible());

    clickOnScreen(card->copyButton(), QPoint(8, 8));
    EXPECT_THAT(pasteboard.written, ElementsAre("198.51.100.4"));
    EXPECT_TRUE(card->model().copiedIP());
    scheduler.advance(1.25);
    EXPECT_FALSE(card->model().copiedIP());

    clickOnScreen(card->footerButton(), QPoint(30, 20));
    EXPECT_THAT(workspace.opened, ElementsAre(QUrl("https://tessivo.example/")));
    // A click on the card's plain surface acts on nothing behind it.
    clickOnScreen(card, QPoint(130, 40));
    EXPECT_EQ(underClicks.count(), 0);

    // The rest of the panel keeps its clicks, and stays open.
    clickOnScreen(beside, QPoint(40, 15));
    EXPECT_EQ(besideClicks.count(), 1);
    EXPECT_TRUE(panel.isVisible());

    // Hidden, the card gives the place back to the panel.
    window.hide();
    clickOnScreen(under, QPoint(150, 150));
    EXPECT_EQ(underClicks.count(), 1);
}

// Why the card's companion sends events of its own (PopupCompanion): while
// a popup is open, Qt hands every mouse event that reaches any other
// window to the popup's widget under the pointer, and drops the other
// windows' wheel events, whatever window the desktop delivered them to. A
// window floating over the panel never gets its own pointer events through
// its window; only events sent to its widgets reach them. Should Qt ever
// route them by window, this fails, and the companion's copies can go.
TEST_F(ProviderWidgetTest, WhileThePanelPopupIsOpenQtGivesItTheFloatingWindowsPointerEvents) {
    QWidget panel(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    panel.setGeometry(100, 100, 382, 420);
    auto* under = new KitButton(&panel);
    under->setGeometry(40, 60, 300, 300);
    QSignalSpy underClicks(under, &QAbstractButton::clicked);
    panel.show();
    ASSERT_EQ(QApplication::activePopupWidget(), &panel);

    // A window like the card's, without the card's companion, over the panel's button.
    QWidget floating(nullptr,
                     Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    floating.setAttribute(Qt::WA_ShowWithoutActivating);
    floating.setGeometry(150, 150, 264, 252);
    auto* button = new KitButton(&floating);
    button->setGeometry(20, 20, 100, 40);
    QSignalSpy floatingClicks(button, &QAbstractButton::clicked);
    struct WheelCount final : QObject {
        int wheels = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Wheel) ++wheels;
            return false;
        }
    } wheelsOnButton;
    button->installEventFilter(&wheelsOnButton);
    floating.show();

    // Delivered to the floating window's own window: the popup's.
    clickOnScreen(button, QPoint(10, 10));
    EXPECT_EQ(floatingClicks.count(), 0);
    EXPECT_EQ(underClicks.count(), 1);
    QWindow* handle = floating.windowHandle();
    ASSERT_NE(handle, nullptr);
    const QPoint global = button->mapToGlobal(QPoint(10, 10));
    QWheelEvent wheel(handle->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(handle, &wheel);
    EXPECT_EQ(wheelsOnButton.wheels, 0);

    // Sent to the floating window's widget itself, the click is its own.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(floatingClicks.count(), 1);
    EXPECT_TRUE(panel.isVisible());
}

// A wheel turned over the card is the card's: the panel's own wheel
// monitors, which watch the panel's window, never see it; beside the card
// they do.
TEST_F(ProviderWidgetTest, AWheelOverTheCardNeverReachesThePanelsMonitors) {
    QWidget panel(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    panel.setGeometry(100, 100, 382, 420);
    auto* extreme = new QWidget(&panel);
    extreme->setGeometry(200, 80, 150, 70);
    std::vector<double> wheels;
    new ScrollWheelMonitor([&](double dy) { wheels.push_back(dy); }, extreme);
    panel.show();
    ASSERT_EQ(QApplication::activePopupWidget(), &panel);
    ProviderTooltipWindow window(answered(), services());
    window.showAt(QRectF(330, 180, 264, 252));  // over the monitored view's right part

    // The desktop hands the popup every pointer event while it holds the pointer.
    auto wheelAt = [&](QPoint global) {
        QWindow* handle = panel.windowHandle();
        const QPointF local = handle->mapFromGlobal(global);
        QWheelEvent event(local, QPointF(global), QPoint(0, 2), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                          Qt::ScrollUpdate, false);
        QApplication::sendEvent(handle, &event);
    };
    wheelAt(QPoint(400, 200));  // over the card and the view under it
    EXPECT_TRUE(wheels.empty());
    wheelAt(QPoint(310, 200));  // over the view beside the card
    EXPECT_EQ(wheels, std::vector<double>{2});
}

TEST(CompanionPointerRouteTest, PressesDecideWhereTheFollowingEventsGo) {
    using Kind = CompanionPointerRoute::Kind;
    struct Step {
        Kind kind;
        bool over;
        bool held;
        bool toCompanion;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // clang-format off
    const Case cases[] = {
        {"click on the card",
         {{Kind::move, true, false, true}, {Kind::press, true, true, true}, {Kind::release, true, false, true}}},
        {"press on the card, release off it",
         {{Kind::press, true, true, true}, {Kind::move, false, true, true}, {Kind::release, false, false, true},
          {Kind::move, false, false, false}}},
        {"drag from the panel across the card",
         {{Kind::press, false, true, false}, {Kind::move, true, true, false}, {Kind::release, true, false, false},
          {Kind::move, true, false, true}}},
        {"second button while one is down", {{Kind::press, true, true, true}, {Kind::press, false, true, true},
                                              {Kind::release, false, true, true}, {Kind::release, false, false, true},
                                              {Kind::press, false, true, false}}},
        {"wheel and double click", {{Kind::wheel, true, false, true}, {Kind::wheel, false, false, false},
                                    {Kind::doubleClick, true, true, true}, {Kind::release, false, false, true}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompanionPointerRoute route;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& s = c.steps[i];
            EXPECT_EQ(route.take(s.kind, s.over, s.held), s.toCompanion);
        }
    }
}

TEST_F(ProviderWidgetTest, TheCardsWindowNeverTakesFocus) {
    ProviderTooltipWindow window(answered(), services());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(window.testAttribute(Qt::WA_ShowWithoutActivating));
    window.showAt(QRectF(-100, 30, 264, 252));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.pos(), QPoint(-100, 30));
    EXPECT_FALSE(window.isActiveWindow());
}

TEST_F(ProviderWidgetTest, BadgeShowsTheLoadedLogoAndReportsItOnce) {
    ProviderDetails details = answered();
    ProviderLogoBadge badge(details, 35, services());
    EXPECT_TRUE(logos.requested.empty());  // no address, no load
    const QColor yellow = theme::color(ThemeColor::systemYellow);
    EXPECT_TRUE(colorNear(pixelAt(snapshotWidget(badge), QPointF(4, 17.5)), yellow));

    details.logoURL = QUrl("https://logos.example/a.png");
    badge.setDetails(details);
    badge.show();
    ASSERT_THAT(logos.requested, ElementsAre(*details.logoURL));
    logos.answer(solid(Qt::red));
    scheduler.runPosted();
    EXPECT_TRUE(colorNear(pixelAt(snapshotWidget(badge), QPointF(4, 17.5)), QColor(Qt::red)));
    badge.setDetails(details);
    scheduler.runPosted();
    EXPECT_EQ(analytics.count(ZemboPostHogEvent::ispLogoDisplayed), 1u);

    // Another address that fails: the disc comes back, nothing is reported.
    details.logoURL = QUrl("https://logos.example/b.png");
    badge.setDetails(details);
    logos.answer(std::nullopt);
    scheduler.runPosted();
    EXPECT_TRUE(colorNear(pixelAt(snapshotWidget(badge), QPointF(4, 17.5)), yellow));
    EXPECT_EQ(analytics.count(ZemboPostHogEvent::ispLogoDisplayed), 1u);
}

TEST(TessivoWordmarkTest, ImageByItsNamesInOrderElseText) {
    const QString standard = TessivoWordmark::resourceFolder();
    EXPECT_EQ(TessivoWordmark::imagePath(), standard + "tessivo-logo");
    EXPECT_EQ(TessivoWordmark::naturalSize(), QSizeF(88, 18));

    QTemporaryDir folder;
    TessivoWordmark::setResourceFolder(folder.path() + "/");
    EXPECT_TRUE(TessivoWordmark::imagePath().isEmpty());
    EXPECT_NE(TessivoWordmark::naturalSize(), QSizeF(88, 18));
    EXPECT_GT(TessivoWordmark::naturalSize().width(), 0);

    // A file that is no image does not count; the second name does.
    QFile broken(folder.path() + "/tessivo-logo");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an image");
    broken.close();
    ASSERT_TRUE(solid(Qt::blue).save(folder.path() + "/tessivo-logo.png", "PNG"));
    EXPECT_EQ(TessivoWordmark::imagePath(), folder.path() + "/tessivo-logo.png");
    TessivoWordmark::setResourceFolder(standard);
}

// Render probes on the gallery's own states.
constexpr QPointF kPillPoint(12 + 116, 12 + 15);  // inside the capsule, after the name
constexpr QPointF kCardOrigin(14, 51);            // where the open states put the card

TEST(ProviderRenderTest, SurfacesPerScheme) {
    struct Case {
        ColorScheme scheme;
        QColor pill, card, edge, footer;
    };
    const Case cases[] = {
        {ColorScheme::light, theme::black(0.04), theme::white(0.98), theme::black(0.12), theme::black(0.055)},
        {ColorScheme::dark, theme::white(0.09), theme::black(0.985), theme::white(0.17), theme::white(0.095)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme == ColorScheme::dark ? "dark" : "light");
        const QColor backdrop = theme::color(ThemeColor::panelCardBackground, c.scheme);
        const QImage pill = gallery::render("provider/pill-pending", c.scheme);
        EXPECT_TRUE(colorNear(pixelAt(pill, kPillPoint), over(c.pill, backdrop)));
        EXPECT_TRUE(colorNear(pixelAt(pill, QPointF(12.5, 12.5)), backdrop));

        const QColor card = over(c.card, backdrop);
        const QImage open = gallery::render("provider/open-pending", c.scheme);
        EXPECT_TRUE(colorNear(pixelAt(open, kCardOrigin + QPointF(10, 60)), card));
        EXPECT_TRUE(colorNear(pixelAt(open, kCardOrigin + QPointF(100, 115.5)), over(c.edge, card)));
        EXPECT_TRUE(colorNear(pixelAt(open, kCardOrigin + QPointF(205, 212)), over(c.footer, card)));
    }
}

TEST(ProviderRenderTest, CopyButtonOnlyForAKnownAddressAndGreenOnceCopied) {
    const QRectF copyRect = ProviderDetailsTooltipModel::rowLayout(0, true).copyButton.translated(kCardOrigin);
    const auto greenPixels = [&](const QImage& image) {
        int count = 0;
        for (double y = copyRect.top(); y < copyRect.bottom(); ++y) {
            for (double x = copyRect.left(); x < copyRect.right(); ++x) {
                const QColor c = pixelAt(image, QPointF(x, y));
                count += c.green() > c.red() + 60 && c.green() > c.blue() + 60;
            }
        }
        return count;
    };
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QColor card = over(scheme == ColorScheme::dark ? theme::black(0.985) : theme::white(0.98),
                                 theme::color(ThemeColor::panelCardBackground, scheme));
        EXPECT_TRUE(testing::inkBounds(gallery::render("provider/open-pending", scheme), card, copyRect).isEmpty());
        const QImage known = gallery::render("provider/open-no-logo", scheme);
        EXPECT_FALSE(testing::inkBounds(known, card, copyRect).isEmpty());
        EXPECT_EQ(greenPixels(known), 0);
        EXPECT_GT(greenPixels(gallery::render("provider/open-copied", scheme)), 0);
    }
}

}  // namespace
}  // namespace zembo
