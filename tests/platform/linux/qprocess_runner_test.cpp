#include "platform/linux/qprocess_runner.h"

#include "text_literals.h"

#include <gmock/gmock.h>

namespace zembo {
namespace {

using testing::q;

TEST(QProcessRunnerTest, DrainsBothPipesAndReportsTheStatus) {
    QProcessRunner runner;
    // Far more than a pipe holds on each channel: a runner that read only
    // one of them, or only at the end, would hang here until the time-out.
    const ProcessOutcome outcome =
        runner.run(q("/bin/sh"),
                   {q("-c"), q("head -c 300000 /dev/zero | tr '\\0' e >&2; head -c 300000 /dev/zero | tr '\\0' o; "
                               "exit 3")},
                   30.0);
    EXPECT_TRUE(outcome.started);
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.exitStatus, 3);
    EXPECT_EQ(outcome.standardOutput, QByteArray(300000, 'o'));
    EXPECT_EQ(outcome.standardError, QByteArray(300000, 'e'));
}

TEST(QProcessRunnerTest, ArgumentsReachTheProgramLiterally) {
    QProcessRunner runner;
    const ProcessOutcome outcome = runner.run(q("/bin/echo"), {q("$(id)"), q(";"), q("a b")}, 10.0);
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.standardOutput, QByteArray("$(id) ; a b\n"));
}

TEST(QProcessRunnerTest, KillsAChildThatOutlivesItsTime) {
    QProcessRunner runner;
    const ProcessOutcome outcome = runner.run(q("/bin/sleep"), {q("30")}, 0.2);
    EXPECT_TRUE(outcome.started);
    EXPECT_TRUE(outcome.timedOut);
}

TEST(QProcessRunnerTest, MissingProgramIsNotStarted) {
    QProcessRunner runner;
    const ProcessOutcome outcome = runner.run(q("/nonexistent/zembo-tool"), {}, 1.0);
    EXPECT_FALSE(outcome.started);
}

}  // namespace
}  // namespace zembo
