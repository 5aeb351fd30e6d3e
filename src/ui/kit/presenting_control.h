#pragma once

#include <QPointer>
#include <QWidget>

namespace zembo {

// The control whose click is being handled, for whatever that click
// presents: a menu it opens hangs from it rather than from its window. The
// click handler holds one for the length of the click; the presenter, which
// runs within it, reads current(). Main thread only; scopes nest.
class PresentingControl {
public:
    explicit PresentingControl(QWidget* control);
    ~PresentingControl();
    PresentingControl(const PresentingControl&) = delete;
    PresentingControl& operator=(const PresentingControl&) = delete;

    // The innermost control being clicked, while it is still there.
    static QWidget* current();

private:
    QPointer<QWidget> previous_;
};

}  // namespace zembo
