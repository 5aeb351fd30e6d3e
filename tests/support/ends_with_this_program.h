#pragma once

// A test's helper programs (a private X server, a private bus and its mocks)
// end with the test program even where it crashes or is killed, which runs
// no destructor: the kernel sends them SIGTERM when the thread that started
// them ends. Start them from the main thread.

#include <QProcess>

#include <csignal>

#include <sys/prctl.h>

namespace zembo::testing {

inline void endWithThisProgram(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

}  // namespace zembo::testing
