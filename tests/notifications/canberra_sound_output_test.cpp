#include "platform/linux/canberra_sound_output.h"

#include "captured_log.h"
#include "output_capture.h"

#include <QCoreApplication>
#include <QLoggingCategory>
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

// Three notifications' tones, as a run posts them. Where there is no sound
// card, libasound would print eight configuration errors for each; nothing
// may reach the terminal, and the missing output is said once, at debug
// level. Where there is sound output, nothing is said about it.
TEST(CanberraSoundOutputTest, ThreeTonesPrintNothingOnTheTerminal) {
    QLoggingCategory::setFilterRules(QStringLiteral("zembo.debug=true"));
    testing::CapturedLog log;
    testing::OutputCapture terminal(STDERR_FILENO);
    {
        CanberraSoundOutput output(QtScheduler::shared());
        for (int i = 0; i < 3; ++i) {
            output.play(QStringLiteral(ZEMBO_SOURCE_DIR "/resources/zembo-notification.wav"), 1.0, [] {});
            QCoreApplication::processEvents();
        }
    }
    const std::vector<std::string> printed = terminal.lines();
    QLoggingCategory::setFilterRules(QString());

    for (const std::string& line : printed) EXPECT_EQ(line.find("ALSA"), std::string::npos) << line;
    std::size_t said = 0;
    for (const QString& line : log.take()) said += line.contains(QStringLiteral("no sound output")) ? 1 : 0;
    // Once per run: an earlier test of this program may have said it already.
    EXPECT_LE(said, 1u);
}

}  // namespace
}  // namespace zembo
