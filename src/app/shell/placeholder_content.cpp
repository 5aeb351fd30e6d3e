/*
 * Builds two simple widgets, a rounded panel card and a fixed-size settings page, that read and
 * follow the app state's selected panel view. The card shows the view's title, one button for each
 * entry in kAllPanelViews that sets that view, and buttons that run the caller's settings and quit
 * callbacks. The page shows the current view as text. Both update on panelViewChanged, using the
 * label as the context object so the connection ends with the label. The returned unique_ptr owns
 * the whole tree, since every child and layout ends up parented to the top widget.
 */
#include "app/shell/placeholder_content.h"

#include "app/zembo_app_state.h"
#include "ui/kit/fonts.h"
#include "ui/kit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace zembo {

namespace {

// A value outside the three cases falls through to an empty title.
QString title(ZemboPanelView view) {
    switch (view) {
    case ZemboPanelView::usage:
        return QStringLiteral("Usage");
    case ZemboPanelView::speed:
        return QStringLiteral("Speed");
    case ZemboPanelView::breakdown:
        return QStringLiteral("Breakdown");
    }
    return {};
}

// A rounded card in the panel's colours.
class Card final : public QWidget {
public:
    // The size is fixed, so layouts can neither grow nor shrink the card; size_ is only stored.
    explicit Card(QSize size) : size_(size) { setFixedSize(size); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::color(ThemeColor::panelCardBackground));
        painter.drawRoundedRect(QRectF(rect()), 14, 14);
    }

private:
    QSize size_;
};

// Plain text keeps titles from being read as rich text. The label has no parent until a layout
// takes it.
QLabel* plainLabel(const QString& text, double pixelSize, FontWeight weight) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(fonts::font(pixelSize, weight));
    return label;
}

}  // namespace

std::unique_ptr<QWidget> makePlaceholderPanel(ZemboAppState& app, std::function<void()> openSettings,
                                              std::function<void()> quit) {
    // A 360 by 358 card with 20-pixel margins leaves 320 by 318 pixels for the content.
    auto card = std::make_unique<Card>(QSize(360, 358));
    auto* layout = new QVBoxLayout(card.get());
    layout->setContentsMargins(20, 20, 20, 20);
    QLabel* heading = plainLabel(title(app.panelView()), 22, FontWeight::bold);
    heading->setObjectName(QStringLiteral("panelViewTitle"));
    layout->addWidget(heading);
    layout->addWidget(plainLabel(QStringLiteral("The panel's views are on their way."), 13, FontWeight::regular));
    layout->addStretch();
    auto* switches = new QHBoxLayout;
    for (const ZemboPanelView view : kAllPanelViews) {
        auto* button = new QPushButton(title(view));
        // app is captured by reference and view by value, so each button sets its own view. The
        // connection ends with the card, and app must outlive it.
        QObject::connect(button, &QPushButton::clicked, card.get(), [&app, view] { app.setPanelView(view); });
        switches->addWidget(button);
    }
    layout->addLayout(switches);
    auto* actions = new QHBoxLayout;
    auto* settings = new QPushButton(QStringLiteral("Settings..."));
    // The callbacks move into the connections, which own them from here on.
    QObject::connect(settings, &QPushButton::clicked, card.get(), std::move(openSettings));
    auto* quitButton = new QPushButton(QStringLiteral("Quit Zembo"));
    QObject::connect(quitButton, &QPushButton::clicked, card.get(), std::move(quit));
    actions->addWidget(settings);
    actions->addWidget(quitButton);
    layout->addLayout(actions);
    QObject::connect(&app, &ZemboAppState::panelViewChanged, heading,
                     [heading](ZemboPanelView view) { heading->setText(title(view)); });
    return card;
}

std::unique_ptr<QWidget> makePlaceholderSettings(ZemboAppState& app) {
    auto page = std::make_unique<QWidget>();
    page->setFixedSize(520, 260);
    auto* layout = new QVBoxLayout(page.get());
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(plainLabel(QStringLiteral("Settings"), 22, FontWeight::bold));
    layout->addWidget(plainLabel(QStringLiteral("The settings sections are on their way."), 13, FontWeight::regular));
    // This starts empty, and show() fills it at once so the page never appears blank.
    QLabel* view = plainLabel(QString(), 13, FontWeight::regular);
    const auto show = [view](ZemboPanelView selected) {
        view->setText(QStringLiteral("Panel view: %1").arg(title(selected)));
    };
    show(app.panelView());
    // The same lambda is copied into the connection for later changes, with the label as context.
    QObject::connect(&app, &ZemboAppState::panelViewChanged, view, show);
    layout->addWidget(view);
    layout->addStretch();
    return page;
}

}  // namespace zembo
