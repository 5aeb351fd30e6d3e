/*
 * Holds the gallery's named view states, picks them by command-line names and turns one into an
 * image. Registry::add refuses a repeated name by calling find. select matches each name as a full
 * name, an area or a prefix. registry() builds the one list the first time it is called, by
 * running the generated registration function. render turns animations off and sets the colour
 * scheme around building and snapshotting the widget, then restores both from saved values. The
 * remaining helpers give painted and row widgets, plus silent analytics, a desktop and service
 * bundles kept in function-local statics.
 */
#include "gallery_registry.h"

#include "analytics/product_analytics.h"
#include "desktop/desktop_integration.h"
#include "platform/clock.h"
#include "platform/random_source.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"
#include "ui/charts/chart_environment.h"

#include "ui/kit/motion.h"
#include "ui/kit/theme.h"
#include "ui/kit/widget_snapshot.h"
#include "ui/provider/provider_view_services.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPromise>
#include <QWidget>

#include <cmath>

void zemboRegisterGalleryAreas(zembo::gallery::Registry& registry);  // generated from the *_gallery.cpp files

namespace zembo::gallery {

void Registry::add(State state) {
    // find scans every state added so far, so registering n states takes about n²/2 comparisons; a
    // repeated name stops the program with qFatal while the registry is first built, before any
    // picture is made.
    if (find(state.name)) qFatal("zembo-gallery: two states are named %s", qPrintable(state.name));
    states_.push_back(std::move(state));
}

// The short form keeps State's defaults: the panel card backdrop and no afterShow step.
void Registry::add(const QString& name, QSize size, std::function<std::unique_ptr<QWidget>()> make) {
    add(State{name, std::move(make), size});
}

const State* Registry::find(const QString& name) const {
    for (const State& state : states_) {
        if (state.name == name) return &state;
    }
    return nullptr;
}

std::vector<const State*> Registry::select(const QStringList& names, QStringList* unknown) const {
    std::vector<const State*> chosen;
    // An empty list chooses every state in registration order and leaves unknown untouched.
    if (names.isEmpty()) {
        for (const State& state : states_) chosen.push_back(&state);
        return chosen;
    }
    // The outer loop runs over the states, so the result follows registration order, not argument
    // order, and the break keeps each state in it once even when several names match. Example:
    // "controls" picks "controls/x" through the added '/', and "controls/empty-state-" picks
    // "controls/empty-state-a" as a prefix. "controls/stat" picks only itself or names under
    // "controls/stat/".
    for (const State& state : states_) {
        for (const QString& name : names) {
            const bool prefix = name.endsWith(QLatin1Char('-')) || name.endsWith(QLatin1Char('/'));
            if (state.name == name || (prefix && state.name.startsWith(name)) ||
                state.name.startsWith(name + QLatin1Char('/'))) {
                chosen.push_back(&state);
                break;
            }
        }
    }
    if (unknown) {
        for (const QString& name : names) {
            // A name counts as known when any chosen state equals it or begins with it, tested
            // against the states that all names chose together.
            const bool matched = std::any_of(chosen.begin(), chosen.end(), [&](const State* state) {
                return state->name == name || state->name.startsWith(name);
            });
            if (!matched) unknown->append(name);
        }
    }
    return chosen;
}

namespace {

class PaintedWidget final : public QWidget {
public:
    PaintedWidget(QSize size, std::function<void(QPainter&, QSize)> paint) : size_(size), paint_(std::move(paint)) {}
    QSize sizeHint() const override { return size_; }

protected:
    // The painter gets the widget's current size, which can differ from the size hint if the
    // widget was resized.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paint_(painter, size());
    }

private:
    QSize size_;
    std::function<void(QPainter&, QSize)> paint_;
};

}  // namespace

std::unique_ptr<QWidget> painted(QSize size, std::function<void(QPainter&, QSize)> paint) {
    return std::make_unique<PaintedWidget>(size, std::move(paint));
}

std::unique_ptr<QWidget> row(std::initializer_list<QWidget*> children, int margin, int spacing) {
    auto holder = std::make_unique<QWidget>();
    // Built with the holder as parent, the layout is installed on it; addWidget reparents each
    // child, so deleting the holder deletes them.
    auto* layout = new QHBoxLayout(holder.get());
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    for (QWidget* child : children) layout->addWidget(child);
    return holder;
}

ProductAnalytics& silentAnalytics() {
    // Function-local statics are built on the first call and shared by every state for the rest of
    // the run.
    static NoProductAnalytics analytics;
    return analytics;
}

DesktopIntegration& desktop() {
    static DesktopIntegration desktop;
    return desktop;
}

const ChartEnvironment& chartEnvironment() {
    static UserDefaults defaults;  // in memory: automatic units
    // defaults is declared before environment, so it is built first and destroyed after the
    // environment that refers to it.
    static const ChartEnvironment environment{QtScheduler::shared(), defaults, silentAnalytics(), SystemClock::shared(),
                                              desktop()};
    return environment;
}

const ProviderViewServices& providerServices() {
    // A logo that is asked for never comes, as one that is still loading.
    class NoLogos final : public ProviderLogoSource {
    public:
        std::shared_ptr<HttpTask> load(const QUrl&, Completion) override { return nullptr; }
    };
    static NoLogos logos;
    static const ProviderViewServices services = ProviderViewServices::on(
        desktop(), silentAnalytics(), QtScheduler::shared(), SystemClock::shared(), logos, SystemRandom::shared(), {});
    return services;
}

QFuture<void> SilentTracker::track(const QString&, const std::map<QString, QString>&) {
    QPromise<void> promise;
    // Starting and finishing at once hands back a future that is already finished, so a caller
    // waiting on it does not block.
    promise.start();
    promise.finish();
    return promise.future();
}

const Registry& registry() {
    // The lambda runs only on the first call; zemboRegisterGalleryAreas fills the registry there,
    // so a duplicate name aborts at that point.
    static const Registry all = [] {
        Registry registry;
        zemboRegisterGalleryAreas(registry);
        return registry;
    }();
    return all;
}

QImage render(const State& state, ColorScheme scheme, double devicePixelRatio) {
    const bool wasEnabled = motion::enabled();
    const ColorScheme previous = currentColorScheme();
    // Animations go off and the scheme is set before make runs, because the widget reads them
    // while it is built; with no backdrop the picture stays transparent.
    motion::setEnabled(false);
    setColorScheme(scheme);
    std::unique_ptr<QWidget> widget = state.make();
    const QColor backdrop = state.backdrop ? theme::color(*state.backdrop, scheme) : QColor(Qt::transparent);
    QWidget* shown = widget.get();
    QImage image = snapshotWidget(*widget, state.size, devicePixelRatio, backdrop, [&state, shown] {
        if (state.afterShow) state.afterShow(*shown);
    });
    // The widget is destroyed while the render settings still hold, then they are restored in the
    // reverse of the order they were set.
    widget.reset();
    setColorScheme(previous);
    motion::setEnabled(wasEnabled);
    return image;
}

QImage render(const QString& name, ColorScheme scheme, double devicePixelRatio) {
    const State* state = registry().find(name);
    if (!state) qFatal("zembo-gallery: no state is named %s", qPrintable(name));
    return render(*state, scheme, devicePixelRatio);
}

QString fileName(const State& state, ColorScheme scheme, double devicePixelRatio) {
    QString base = state.name;
    base.replace(QLatin1Char('/'), QLatin1Char('-'));
    base += scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
    if (std::abs(devicePixelRatio - 1.0) > 1e-9) base += QStringLiteral("@%1x").arg(devicePixelRatio);
    return base + QStringLiteral(".png");
}

}  // namespace zembo::gallery
