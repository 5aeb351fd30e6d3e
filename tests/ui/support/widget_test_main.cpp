// The entry point of widget tests: a QApplication on the offscreen platform,
// every animation off and the light scheme, so a test sees end states.
#include "ui/kit/motion.h"
#include "ui/kit/theme.h"

#include <QApplication>
#include <QStandardPaths>
#include <gmock/gmock.h>

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zembo::motion::setEnabled(false);
    zembo::setColorScheme(zembo::ColorScheme::light);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
