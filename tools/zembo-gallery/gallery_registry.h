#pragma once

#include "analytics/analytics_tracker.h"
#include "speedtest/speed_test_engine.h"
#include "ui/kit/view_color.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QWidget;

namespace zembo {
class DesktopIntegration;
class ProductAnalytics;
struct ChartEnvironment;
struct ProviderViewServices;
}  // namespace zembo

namespace zembo::gallery {

// One named state of a view: fixed data, built fresh for each picture.
struct State {
    QString name;  // "area/state", lower-case words joined by '-' ("controls/stat-tile-rolling")
    // Builds the widget in the state. It runs with animations off and with
    // the scheme being rendered already set (currentColorScheme()).
    std::function<std::unique_ptr<QWidget>()> make;
    QSize size;  // logical size of the picture; empty: the widget's size hint
    // What the widget is drawn over: the panel's card by default, nothing
    // (transparent) for views that bring their own background.
    std::optional<ThemeColor> backdrop = ThemeColor::panelCardBackground;
    // Runs once the widget is on screen, before it is painted: for states a
    // widget resets when it is shown (a picker's draft).
    std::function<void(QWidget&)> afterShow = {};
};

class Registry {
public:
    // Adds a state; a second state of the same name is a programming error.
    void add(State state);
    void add(const QString& name, QSize size, std::function<std::unique_ptr<QWidget>()> make);

    const std::vector<State>& states() const { return states_; }
    const State* find(const QString& name) const;
    // The states a command line names: each name is a state's full name, an
    // area ("controls") or a prefix ending in '-' or '/' ("controls/empty-state-"). No
    // names selects everything. Unknown names are returned in `unknown`.
    std::vector<const State*> select(const QStringList& names, QStringList* unknown = nullptr) const;

private:
    std::vector<State> states_;
};

// A widget that only runs the painting function: for states of things that
// are drawn rather than laid out (swatches, share cards).
std::unique_ptr<QWidget> painted(QSize size, std::function<void(QPainter&, QSize)> paint);

// A plain holder that lays the widgets out in a row, `margin` from its
// edges and `spacing` apart; it owns them.
std::unique_ptr<QWidget> row(std::initializer_list<QWidget*> children, int margin = 12, int spacing = 10);

// Product analytics that send nothing: states capture into it freely.
ProductAnalytics& silentAnalytics();

// The desktop the gallery's views show on: Qt's alone, as offscreen.
DesktopIntegration& desktop();

// What the charts and the breakdown get in the gallery: the main loop,
// in-memory defaults (automatic units), silent analytics, the system clock,
// the gallery's desktop.
const ChartEnvironment& chartEnvironment();

// What the panels' provider pills get in the gallery: the main loop, the
// system clock, silent analytics, the gallery's desktop, and no logos (the
// panels' states name none).
const ProviderViewServices& providerServices();

// An analytics sender whose every event is at once done, unsent.
class SilentTracker final : public AnalyticsTracker {
public:
    QFuture<void> track(const QString& name, const std::map<QString, QString>& parameters) override;
};

// A speed-test engine that never measures: no test ever runs in the gallery.
class IdleEngine final : public SpeedTestEngine {
public:
    void measureLatency(SpeedTestCancellationPtr, std::function<void(std::vector<double>)>) override {}
    void measureDownload(SpeedTestProgress, SpeedTestCancellationPtr,
                         std::function<void(SpeedTestRateOutcome)>) override {}
    void measureUpload(SpeedTestProgress, double, SpeedTestCancellationPtr,
                       std::function<void(SpeedTestRateOutcome)>) override {}
};

// Every area's states, registered once on first use.
const Registry& registry();

// The picture of a state in a scheme at a device pixel ratio, with every
// animation off. Render tests and the gallery program share this.
QImage render(const State& state, ColorScheme scheme, double devicePixelRatio = 1.0);
// Convenience for tests: the named state (must exist).
QImage render(const QString& name, ColorScheme scheme, double devicePixelRatio = 1.0);
// "controls/stat-tile" in dark at 2 -> "controls-stat-tile-dark@2x.png".
QString fileName(const State& state, ColorScheme scheme, double devicePixelRatio);

}  // namespace zembo::gallery

// Defines an area's registration function; use once per <area>_gallery.cpp,
// at global scope, with the file's area name:
//     ZEMBO_GALLERY_AREA(charts) { registry.add(...); }
#define ZEMBO_GALLERY_AREA(area) void zemboGalleryArea_##area(::zembo::gallery::Registry& registry)
