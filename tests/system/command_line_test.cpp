// The programs as a shell runs them: help, version, options and arguments
// nothing reads, and zembo without a display it can open.
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program without a display, as over ssh, unless told otherwise;
// in a session of its own, so Qt finds the user's runtime folder.
Outcome run(const QString& program, const QStringList& arguments, const QString& platform = {},
            const QString& display = {}) {
    const QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    if (!platform.isEmpty()) environment.insert("QT_QPA_PLATFORM", platform);
    if (!display.isEmpty()) environment.insert("DISPLAY", display);
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << program.toStdString() << " did not end by itself";
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

struct Program {
    QString name;
    QString path;
};

const Program kPrograms[] = {
    {"zembo", ZEMBO_PROGRAM},
    {"zembo-probe", ZEMBO_PROBE_PROGRAM},
    {"zembo-gallery", ZEMBO_GALLERY_PROGRAM},
    {"zembo-speedtest-server", ZEMBO_SPEEDTEST_SERVER_PROGRAM},
};

TEST(CommandLineTest, HelpVersionAndAnUnknownOptionInEveryProgram) {
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name.toStdString());
        const Outcome help = run(program.path, {"--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.startsWith("Usage: " + program.name + " [options]")) << help.out.toStdString();
        EXPECT_TRUE(help.out.contains("--version")) << help.out.toStdString();
        EXPECT_EQ(help.err, "");

        const Outcome version = run(program.path, {"--version"});
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_EQ(version.out, program.name + " " ZEMBO_VERSION "\n");

        // One line naming the fault, then the usage; nothing starts.
        const Outcome unknown = run(program.path, {"--no-such-option"});
        EXPECT_EQ(unknown.exitCode, 2);
        EXPECT_EQ(unknown.err, program.name + ": Unknown option 'no-such-option'.\n" + help.out);
        EXPECT_EQ(unknown.out, "");
    }
}

TEST(CommandLineTest, OptionsOfTheirOwnAndQtsStillCount) {
    // Qt's own options go to the toolkit; the unknown one after them is still refused.
    const Outcome zembo = run(ZEMBO_PROGRAM, {"-style", "Fusion", "--no-such-option"}, "offscreen");
    EXPECT_EQ(zembo.exitCode, 2);
    EXPECT_TRUE(zembo.err.contains("zembo: Unknown option 'no-such-option'.\nUsage: zembo [options]"))
        << zembo.err.toStdString();

    const Outcome probe = run(ZEMBO_PROBE_PROGRAM, {"--ticks"});
    EXPECT_EQ(probe.exitCode, 2);
    EXPECT_TRUE(probe.err.startsWith("zembo-probe: Missing value after '--ticks'.\nUsage: zembo-probe"))
        << probe.err.toStdString();
}

TEST(CommandLineTest, AnArgumentWhereAProgramTakesNoneIsRefused) {
    // zembo-gallery takes state names; the others take no argument at all.
    struct Case {
        QString name;
        QString path;
        QString platform;
    };
    const Case cases[] = {
        {"zembo", ZEMBO_PROGRAM, ""},  // refused before it looks for a display
        {"zembo", ZEMBO_PROGRAM, "offscreen"},
        {"zembo-probe", ZEMBO_PROBE_PROGRAM, ""},
        {"zembo-speedtest-server", ZEMBO_SPEEDTEST_SERVER_PROGRAM, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.name + " " + c.platform).toStdString());
        const Outcome help = run(c.path, {"--help"});
        const Outcome stray = run(c.path, {"extra"}, c.platform);
        EXPECT_EQ(stray.exitCode, 2);
        EXPECT_EQ(stray.err, c.name + ": Unexpected argument 'extra'.\n" + help.out);
        EXPECT_EQ(stray.out, "");
    }
}

// An X display number nothing serves: no socket of that number, so the
// connection is refused.
QString unservedDisplay() {
    for (int number = 999; number > 900; --number) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))) {
            return QStringLiteral(":%1").arg(number);
        }
    }
    return {};
}

TEST(CommandLineTest, ZemboWithoutADisplayItCanOpenSaysSoInOneLine) {
    // The README's own recipe (QT_QPA_PLATFORM=xcb) run without Xvfb, and a
    // display that is named but not there: one line of zembo's own and 1,
    // not Qt's abort.
    const QString headless = "; zembo-probe runs the measuring core headless\n";
    const QString display = unservedDisplay();
    ASSERT_FALSE(display.isEmpty());
    struct Case {
        const char* name;
        QString platform;
        QString display;
        QString err;
    };
    const Case cases[] = {
        {"nothing set", "", "", "zembo: no display to show the tray icon on" + headless},
        {"xcb without a display", "xcb", "", "zembo: no display to show the tray icon on" + headless},
        {"xcb with a display nothing serves", "xcb", display,
         "zembo: cannot open the display (DISPLAY=" + display + ")" + headless},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = run(ZEMBO_PROGRAM, {}, c.platform, c.display);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(outcome.out, "");
    }
}

}  // namespace
