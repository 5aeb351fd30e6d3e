#include "platform/linux/canberra_sound_output.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace zembo {
namespace {

// Runs the event loop until the sound has ended or the time is up.
bool waitUntil(const bool& flag, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!flag && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return flag;
}

// A started sound always reports its end, on the main thread; one that
// cannot start says so at once. Machines without a sound device refuse every
// sound, which is the silent case.
TEST(CanberraSoundOutputTest, StartedSoundsEndOnTheMainThread) {
    CanberraSoundOutput output(QtScheduler::shared());
    for (const char* path : {ZEMBO_SOURCE_DIR "/resources/zembo-notification.wav", "/nonexistent/tone.wav"}) {
        SCOPED_TRACE(path);
        bool finished = false;
        QThread* finishedOn = nullptr;
        const bool started = output.play(QString::fromUtf8(path), 1.0, [&] {
            finished = true;
            finishedOn = QThread::currentThread();
        });
        if (!started) {
            QCoreApplication::processEvents();
            EXPECT_FALSE(finished);
            continue;
        }
        ASSERT_TRUE(waitUntil(finished, 10000));
        EXPECT_EQ(finishedOn, QCoreApplication::instance()->thread());
    }
}

}  // namespace
}  // namespace zembo
