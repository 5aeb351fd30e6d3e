#pragma once

#include "ui/overlays/zembo_tutorial_overlay_model.h"
#include "ui/overlays/zembo_tutorial_step_content.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QVariantAnimation;

namespace zembo {

// The layer over the whole panel while a tutorial step is on screen: the
// dimmed panel, the step's looping hint at its anchor, and the card with
// the step's symbol, counter, title, message, progress capsules and the
// Back, Skip and Next buttons. It only reports the buttons; the panel moves
// the steps. Every click, on the card or not, stops here, so nothing of the
// panel under it can be reached. Its colours do not follow the scheme.
class ZemboTutorialOverlay final : public QWidget {
    Q_OBJECT
public:
    ZemboTutorialOverlay(ZemboTutorialStep step, std::function<void()> onBack, std::function<void()> onNext,
                         std::function<void()> onSkip, QWidget* parent = nullptr);
    ~ZemboTutorialOverlay() override;

    ZemboTutorialStep step() const { return step_; }
    // A new step re-lays the card and starts a fresh hint from rest.
    void setStep(ZemboTutorialStep step);

    // The card and its controls where they lie now (overlay coordinates).
    QRectF cardRect() const;
    TutorialControls controls() const;
    // The progress capsules as they are drawn now.
    std::vector<TutorialCapsule> capsules() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct CardLayout;
    // The card as laid out for the current step and size; the hint repaints
    // many times a second, the texts are measured once.
    const CardLayout& cardLayout() const;
    CardLayout layoutCard() const;
    void restartHint();
    enum class Control { none, back, skip, next };
    Control controlAt(QPointF point) const;
    void paintHint(QPainter& painter) const;
    void paintCard(QPainter& painter, const CardLayout& card) const;

    ZemboTutorialStep step_;
    std::function<void()> onBack_;
    std::function<void()> onNext_;
    std::function<void()> onSkip_;
    double hintProgress_ = 0;
    QPointer<QVariantAnimation> hintAnimation_;
    // The capsules move from the step before to the current one.
    ZemboTutorialStep capsuleFrom_;
    double capsuleProgress_ = 1;
    QPointer<QVariantAnimation> capsuleAnimation_;
    Control pressed_ = Control::none;
    mutable std::unique_ptr<CardLayout> cardLayout_;
};

}  // namespace zembo
