/*
 * A function-local static holds the innermost control. Each scope saves the previous value when it
 * is made and restores it when it ends, so nested scopes unwind in order.
 */
#include "ui/kit/presenting_control.h"

namespace zembo {
namespace {

QPointer<QWidget>& currentControl() {
    static QPointer<QWidget> control;
    return control;
}

}  // namespace

PresentingControl::PresentingControl(QWidget* control) : previous_(currentControl()) { currentControl() = control; }

PresentingControl::~PresentingControl() { currentControl() = previous_; }

QWidget* PresentingControl::current() { return currentControl(); }

}  // namespace zembo
