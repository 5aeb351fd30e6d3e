#pragma once

#include "ui/overlays/zembo_support_prompt_overlay_model.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QVariantAnimation;

namespace zembo {

class KitButton;

// The card that asks the user to support the product, over the top four
// fifths of the page beneath a dark scrim: logo, title, text, "Support
// Zembo" (a gradient title on the ink capsule, with a shine sweeping across
// it twice after the card appears), "Remind Me Later", and the round close
// button "Don't show this again". It keeps no state but the shine and sends
// nothing itself: each button runs the action handed in. A click anywhere
// else stops here. Its colours do not follow the scheme.
class ZemboSupportPromptOverlay final : public QWidget {
    Q_OBJECT
public:
    ZemboSupportPromptOverlay(std::function<void()> onSupport, std::function<void()> onRemind,
                              std::function<void()> onDismissPermanently, QWidget* parent = nullptr);
    ~ZemboSupportPromptOverlay() override;

    static QString title() { return QStringLiteral("Help keep Zembo going"); }
    static QString text();
    static QString closeLabel() { return QStringLiteral("Don't show this again"); }

    SupportPromptLayout layout() const { return supportPromptLayout(QSizeF(size())); }
    KitButton* supportButton() const { return support_; }
    KitButton* remindButton() const { return remind_; }
    KitButton* closeButton() const { return close_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void placeButtons();
    void startShimmer();

    std::function<void()> onSupport_;
    std::function<void()> onRemind_;
    std::function<void()> onDismissPermanently_;
    KitButton* support_;
    KitButton* remind_;
    KitButton* close_;
    double shimmerProgress_ = 0;
    QPointer<QVariantAnimation> shimmer_;
};

}  // namespace zembo
