// Every test program runs inside a QCoreApplication, so code under test can
// use signals, timers and queued calls.
#include <QCoreApplication>
#include <QStandardPaths>
#include <gmock/gmock.h>
#include <ctime>

int main(int argc, char** argv) {
    // One locale and one time zone, whatever the machine's: labels and
    // calendar fields must not change with the host that runs the tests. A
    // test that needs another zone sets it itself. (Set here rather than in
    // CTest: gtest_discover_tests passes only the first of several
    // ENVIRONMENT entries on.)
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    qunsetenv("LANGUAGE");
    qputenv("TZ", "UTC");
    tzset();
    // Keep tests away from the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
