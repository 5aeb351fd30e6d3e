/*
 * Builds the light panel and settings pages that the shell's tests use in place of the real ones.
 * The panel is a fixed-size rounded card. Its heading follows the app state's selected view, it
 * has one button per view in kAllPanelViews that selects that view, and it has two buttons that
 * call the context's settings and quit callbacks. The settings page shows the same followed view
 * title on a line of its own. Each title is read once when it is built and again on every
 * panelViewChanged signal, so a view picked on either page shows on both.
 */
#include "stand_in_scenes.h"

#include "app/zembo_app_state.h"
#include "ui/kit/fonts.h"
#include "ui/kit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace zembo::testing {

namespace {

// A rounded card in the panel's colours.
class Card final : public QWidget {
public:
    // The size is fixed, so layouts cannot stretch the card; makeStandInPanel gives it 360 by 358.
    explicit Card(QSize size) { setFixedSize(size); }

protected:
    // Fills the whole widget with a rounded rectangle of radius 20 and no outline; antialiasing
    // keeps the corners smooth.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::color(ThemeColor::panelCardBackground));
        painter.drawRoundedRect(QRectF(rect()), 20, 20);
    }
};

QLabel* plainLabel(const QString& text, double pixelSize, FontWeight weight) {
    auto* label = new QLabel(text);
    // Plain text, so a title is shown as it stands and never read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(fonts::font(pixelSize, weight));
    return label;
}

// A label that always shows the selected view's title.
QLabel* viewTitle(ZemboAppState& app, double pixelSize, FontWeight weight, const QString& format) {
    // The text is set from the current view first, because the signal fires only on a change;
    // without this the label would stay wrong until the first switch.
    QLabel* label = plainLabel(format.arg(title(app.panelView())), pixelSize, weight);
    // The label is the connection's context, so the connection ends when the label is destroyed.
    // The format is copied because the reference does not outlive this call.
    QObject::connect(&app, &ZemboAppState::panelViewChanged, label,
                     [label, format](ZemboPanelView view) { label->setText(format.arg(title(view))); });
    return label;
}

}  // namespace

std::unique_ptr<QWidget> makeStandInPanel(const SceneContext& context) {
    auto card = std::make_unique<Card>(QSize(360, 358));
    auto* layout = new QVBoxLayout(card.get());
    layout->setContentsMargins(20, 20, 20, 20);
    // The format "%1" leaves the bare view title.
    QLabel* heading = viewTitle(context.app, 22, FontWeight::bold, QStringLiteral("%1"));
    // Tests find the heading by this object name.
    heading->setObjectName(QStringLiteral("panelViewTitle"));
    layout->addWidget(heading);
    layout->addWidget(plainLabel(QStringLiteral("The panel's views are on their way."), 13, FontWeight::regular));
    layout->addStretch();
    auto* switches = new QHBoxLayout;
    // The lambdas keep a pointer to the state rather than the context reference, since they run
    // long after this call returns.
    ZemboAppState* app = &context.app;
    for (const ZemboPanelView view : kAllPanelViews) {
        auto* button = new QPushButton(title(view));
        // The card is the receiver, so these connections go away with the card.
        QObject::connect(button, &QPushButton::clicked, card.get(), [app, view] { app->setPanelView(view); });
        switches->addWidget(button);
    }
    layout->addLayout(switches);
    auto* actions = new QHBoxLayout;
    auto* settings = new QPushButton(QStringLiteral("Settings..."));
    QObject::connect(settings, &QPushButton::clicked, card.get(), context.openSettingsWindow);
    auto* quit = new QPushButton(QStringLiteral("Quit Zembo"));
    QObject::connect(quit, &QPushButton::clicked, card.get(), context.quit);
    actions->addWidget(settings);
    actions->addWidget(quit);
    layout->addLayout(actions);
    return card;
}

std::unique_ptr<QWidget> makeStandInSettings(const SceneContext& context) {
    auto page = std::make_unique<QWidget>();
    // A fixed 520 by 260 page; the stretch below keeps the labels at the top.
    page->setFixedSize(520, 260);
    auto* layout = new QVBoxLayout(page.get());
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(plainLabel(QStringLiteral("Settings"), 22, FontWeight::bold));
    layout->addWidget(plainLabel(QStringLiteral("The settings sections are on their way."), 13, FontWeight::regular));
    // The same followed title, in the format "Panel view: %1".
    layout->addWidget(viewTitle(context.app, 13, FontWeight::regular, QStringLiteral("Panel view: %1")));
    layout->addStretch();
    return page;
}

}  // namespace zembo::testing
