#pragma once

#include <QAbstractButton>

#include <functional>

namespace zembo {

// A plain button that only draws what its painter draws (no platform
// chrome): the views' chips, round icon buttons and footer buttons. It keeps
// QAbstractButton's click, keyboard and pressed handling; isDown() is the
// pressed state for the painter.
class KitButton : public QAbstractButton {
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter& painter, const KitButton& button)>;

    explicit KitButton(QWidget* parent = nullptr);
    void setPainter(Painter painter);
    void setFixedHint(QSize size);  // the size the layout gives it
    QSize sizeHint() const override { return hint_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter painter_;
    QSize hint_;
};

}  // namespace zembo
