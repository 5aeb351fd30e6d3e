/*
 * Runs a program with stdin from the null device and LC_ALL=C, under one deadline that covers both
 * start-up and running. While the child runs, both output pipes are read in slices of at most 100
 * ms. The returned outcome records whether the child started, timed out or crashed, and its exit
 * code.
 */
#include "platform/linux/qprocess_runner.h"

#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cmath>

namespace zembo {

ProcessOutcome QProcessRunner::run(const QString& program, const QStringList& arguments, double timeoutSeconds) {
    ProcessOutcome outcome;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    // The C locale keeps the tool's messages in the form the parser expects.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);

    // Negative timeouts count as 0; 2.5 s becomes 2500 ms.
    const int limitMs = static_cast<int>(std::lround(std::max(0.0, timeoutSeconds) * 1000.0));
    QElapsedTimer elapsed;
    elapsed.start();
    process.start(QIODevice::ReadOnly);
    // The wait is at least 1 ms, so a zero limit still gets one short try. On failure, started
    // stays false.
    if (!process.waitForStarted(std::max(1, limitMs))) {
        process.kill();
        process.waitForFinished(1000);
        return outcome;
    }
    outcome.started = true;

    // Both pipes are drained while waiting, so a chatty child never blocks
    // on a full pipe.
    while (process.state() != QProcess::NotRunning) {
        const qint64 left = limitMs - elapsed.elapsed();
        if (left <= 0) {
            outcome.timedOut = true;
            process.kill();
            process.waitForFinished(1000);
            break;
        }
        // Slices of at most 100 ms keep the deadline checked and the pipes drained.
        process.waitForFinished(static_cast<int>(std::min<qint64>(left, 100)));
        outcome.standardOutput += process.readAllStandardOutput();
        outcome.standardError += process.readAllStandardError();
    }
    // Picks up output written after the last slice, or before the kill.
    outcome.standardOutput += process.readAllStandardOutput();
    outcome.standardError += process.readAllStandardError();
    // After a timeout, crashed and exitStatus keep their defaults.
    if (!outcome.timedOut) {
        outcome.crashed = process.exitStatus() == QProcess::CrashExit;
        outcome.exitStatus = process.exitCode();
    }
    return outcome;
}

}  // namespace zembo
