#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zembo {

// What became of one child process.
struct ProcessOutcome {
    bool started = false;   // false: it could not be started at all
    bool timedOut = false;  // it was killed after the time limit
    int exitStatus = -1;    // meaningful only when started, not timed out and not crashed
    bool crashed = false;
    QByteArray standardOutput;
    QByteArray standardError;
};

// Runs a program with an argument list (never through a shell), both output
// pipes drained, and waits for it at most the given time.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual ProcessOutcome run(const QString& program, const QStringList& arguments, double timeoutSeconds) = 0;
};

}  // namespace zembo
