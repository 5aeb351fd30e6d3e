#pragma once

#include "telemetry/model/zembo_panel_view.h"
#include "ui/kit/kit_button.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace zembo {

// Stand-ins for controls and cards that other parts of the program supply
// to the panel. Each takes the place and size of the one it stands for, so
// the real one replaces it in one line; they keep the panel usable (pages
// can be switched, a speed test started) until then.

// The round gear button; its menu only switches pages for now.
class GearMenuPlaceholder final : public KitButton {
    Q_OBJECT
public:
    explicit GearMenuPlaceholder(std::function<void(ZemboPanelView)> showPanel, QWidget* parent = nullptr);

private:
    std::function<void(ZemboPanelView)> showPanel_;
};

// A card with a heading and a few lines of figures, where a chart, a dial
// or a whole page will be.
class PlaceholderCard : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderCard(QString heading, QWidget* parent = nullptr);
    void setLines(const QStringList& lines);
    const QStringList& lines() const { return lines_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString heading_;
    QStringList lines_;
};

}  // namespace zembo
