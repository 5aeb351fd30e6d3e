#pragma once

#include "platform/process_runner.h"

namespace zembo {

// Runs the child with QProcess: an argument list, no shell, both pipes read
// while it runs, killed when it exceeds its time.
class QProcessRunner final : public ProcessRunner {
public:
    ProcessOutcome run(const QString& program, const QStringList& arguments, double timeoutSeconds) override;
};

}  // namespace zembo
