/*
 * Turns motion on for a scope and brings animations to their end. finishAnimations first gathers
 * running single-loop animations behind QPointer guards, then ends each one still alive and
 * running, because ending one may start, stop or delete another.
 */
#include "motion_probe.h"

#include "ui/kit/motion.h"

#include <QPointer>
#include <QVariantAnimation>

#include <vector>

namespace zembo::testing {

MotionOn::MotionOn() { motion::setEnabled(true); }

MotionOn::~MotionOn() { motion::setEnabled(false); }

int finishAnimations(QObject& root) {
    // Ending one animation may start or delete others: collect first.
    std::vector<QPointer<QVariantAnimation>> running;
    for (QVariantAnimation* animation : root.findChildren<QVariantAnimation*>()) {
        // A loop count of 1 leaves out animations that repeat or run forever (-1), which have no
        // end to jump to.
        if (animation->state() == QAbstractAnimation::Running && animation->loopCount() == 1) {
            running.emplace_back(animation);
        }
    }
    int ended = 0;
    for (const QPointer<QVariantAnimation>& animation : running) {
        if (animation && animation->state() == QAbstractAnimation::Running) {
            animation->setCurrentTime(animation->duration());
            ++ended;
        }
    }
    return ended;
}

}  // namespace zembo::testing
