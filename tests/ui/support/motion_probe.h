#pragma once

// Helpers for tests that watch where an animation starts and where it ends,
// never the motion in between: motion on for one scope, and every running
// animation under an object brought to its end at once.

#include <QObject>

namespace zembo::testing {

// Turns motion on for one scope and off again however the scope ends.
class MotionOn {
public:
    MotionOn();
    ~MotionOn();
    MotionOn(const MotionOn&) = delete;
    MotionOn& operator=(const MotionOn&) = delete;
};

// Brings every running, non-repeating animation owned by the object or its
// descendants to its end (each runs its last step and finishes); returns
// how many it ended.
int finishAnimations(QObject& root);

}  // namespace zembo::testing
