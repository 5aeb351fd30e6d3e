/*
 * Tests for XdgAutostartService, which writes an autostart desktop entry naming a program path,
 * reports its status from that entry, and removes it. Each test builds the service on a folder
 * inside a QTemporaryDir, so every entry it writes lands in a throwaway tree. The tests cover how
 * the Exec value is escaped, which paths are refused, how status is read from the entry, and that
 * an entry is replaced whole, even over a link or on a full disk. They also cover how the folder
 * follows XDG_CONFIG_HOME. Two tests hand the written entries to GLib through /usr/bin/python3 to
 * parse and launch them, and they are skipped when python3-gi is missing.
 */
#include "platform/linux/xdg_autostart_service.h"

#include "file_size_limit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <iostream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace zembo {
namespace {

// Returns an empty array when the file cannot be opened, so a missing entry simply compares
// unequal to any expected content.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folders first, so a test can place an entry before the service has made its
// folder. In this void helper, ASSERT_TRUE returns only from the helper, but the failure is still
// recorded for the test.
void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Debian's python3-gi gives the test GLib's own desktop-entry reader.
bool haveGLibFromPython() {
    // Imports Gio in a child process. A missing interpreter, a failed import or a non-zero exit
    // means the GLib tests are skipped, not failed.
    if (!QFileInfo::exists("/usr/bin/python3")) return false;
    QProcess probe;
    probe.start("/usr/bin/python3",
                {"-c", "import gi; gi.require_version('Gio', '2.0'); from gi.repository import Gio"});
    // A probe that does not finish within 30 seconds counts as GLib being absent.
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// Runs a short Python program with GLib and returns what it printed.
QByteArray runPython(const QString& program, const QStringList& arguments) {
    QProcess python;
    // Python's errors go straight to the test output, so standard output holds only what the
    // program printed for the caller to parse.
    python.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    python.start("/usr/bin/python3", QStringList{"-c", program} + arguments);
    // EXPECT rather than ASSERT, so the caller still gets whatever output arrived and a failed run
    // shows up there as a mismatch.
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0);
    return python.readAllStandardOutput();
}

// The expected values show the escaping layers. The path is wrapped in double quotes, and each ",
// $ and ` gets a backslash, which the key file's string escape then doubles. A backslash becomes
// four and % becomes %%, while single quotes and non-ASCII text pass through. For example,
// /opt/$HOME/zembo gives "/opt/\\$HOME/zembo".
TEST(XdgAutostartServiceTest, ExecArgumentQuotesAndEscapes) {
    struct Case {
        QString path;
        QString exec;
    };
    const Case cases[] = {
        {"/usr/bin/zembo", R"("/usr/bin/zembo")"},
        {"/home/ana/My Apps/zembo", R"("/home/ana/My Apps/zembo")"},
        {R"(/opt/say "hi"/zembo)", R"("/opt/say \\"hi\\"/zembo")"},
        {"/opt/it's/zembo", R"("/opt/it's/zembo")"},
        {"/opt/100%/zembo", R"("/opt/100%%/zembo")"},
        {"/opt/$HOME/zembo", R"("/opt/\\$HOME/zembo")"},
        {R"(/opt/back\slash/zembo)", R"("/opt/back\\\\slash/zembo")"},
        {"/opt/`tick`/zembo", R"("/opt/\\`tick\\`/zembo")"},
        {"/opt/Zémbo ✓/zembo", R"("/opt/Zémbo ✓/zembo")"},
    };
    for (const Case& c : cases) {
        // Streams the input path, so a failing case names which path it was.
        EXPECT_EQ(XdgAutostartService::execArgument(c.path), c.exec) << c.path.toStdString();
    }
}

TEST(XdgAutostartServiceTest, RefusesPathsAnEntryCannotHold) {
    QTemporaryDir root;
    XdgAutostartService service(root.path() + "/autostart");
    // Each path holds a newline, tab, 0x01, DEL or carriage return, or is relative, or is empty.
    // None of these can be written as one absolute program path on a single Exec line.
    for (const QString& path : {QString("/opt/new\nline/zembo"), QString("/opt/tab\there"), QString("/opt/\x01"),
                                QString("/opt/del\x7f"), QString("/opt/cr\r"), QString("zembo"), QString()}) {
        // The static check and registerItem must both refuse, and a refusal must leave no entry
        // and an unchanged status.
        EXPECT_EQ(XdgAutostartService::execArgument(path), std::nullopt);
        const auto error = service.registerItem(path);
        ASSERT_TRUE(error.has_value());
        // The reason names the path without its control characters.
        EXPECT_FALSE(error->contains('\n'));
        EXPECT_FALSE(QFileInfo::exists(service.entryPath()));
        EXPECT_EQ(service.status(), LoginItemStatus::notRegistered);
    }
}

TEST(XdgAutostartServiceTest, StatusFollowsTheEntry) {
    QTemporaryDir root;
    XdgAutostartService service(root.path() + "/config/autostart");
    // The entry's file name is fixed and joined to the folder given at construction. That folder
    // need not exist yet, because registerItem makes the missing levels.
    EXPECT_EQ(service.entryPath(), root.path() + "/config/autostart/app.zembo.Zembo.desktop");
    EXPECT_EQ(service.status(), LoginItemStatus::notRegistered);

    EXPECT_EQ(service.registerItem("/opt/Zembo/zembo"), std::nullopt);
    EXPECT_EQ(service.status(), LoginItemStatus::enabled);
    const QByteArray entry = readAll(service.entryPath());
    // The group header must be the very first line of the entry.
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(entry.contains("\nType=Application\n"));
    EXPECT_TRUE(entry.contains("\nExec=\"/opt/Zembo/zembo\"\n"));
    // Registering again replaces the entry in one piece.
    EXPECT_EQ(service.registerItem("/opt/Other/zembo"), std::nullopt);
    EXPECT_TRUE(readAll(service.entryPath()).contains("\nExec=\"/opt/Other/zembo\"\n"));
    // Listing with QDir::Hidden would also count a leftover hidden file, such as a temporary one,
    // so a count of exactly one shows that nothing was left beside the entry.
    EXPECT_EQ(QDir(root.path() + "/config/autostart").entryList(QDir::Files | QDir::Hidden).size(), 1);

    EXPECT_EQ(service.unregisterItem(), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(service.entryPath()));
    EXPECT_EQ(service.status(), LoginItemStatus::notRegistered);
}

// Launch at login off asks to unregister at every start: when there is no
// entry, the program already does not start at login, and nothing failed.
TEST(XdgAutostartServiceTest, UnregisteringLeavesNoEntryAndNothingThereIsNoFailure) {
    struct Case {
        const char* name;
        // Sets up what sits at the entry path before unregisterItem runs.
        std::function<void(const QString& entry)> place;
    };
    const Case cases[] = {
        {"no entry, no folder", [](const QString&) {}},
        {"no entry", [](const QString& entry) { QDir().mkpath(QFileInfo(entry).absolutePath()); }},
        {"an entry", [](const QString& entry) { writeFile(entry, "[Desktop Entry]\nExec=zembo\n"); }},
        {"a link to nothing",
         [](const QString& entry) {
             QDir().mkpath(QFileInfo(entry).absolutePath());
             // A dangling link makes QFileInfo::exists report false, since it follows the link.
             // That is why the check below also asks isSymLink, to prove the link itself is gone.
             ASSERT_TRUE(QFile::link(entry + ".gone", entry));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh root for each case, so no case sees the entry or folder left by another.
        QTemporaryDir root;
        XdgAutostartService service(root.path() + "/autostart");
        c.place(service.entryPath());
        EXPECT_EQ(service.unregisterItem(), std::nullopt);
        EXPECT_FALSE(QFileInfo::exists(service.entryPath()) || QFileInfo(service.entryPath()).isSymLink());
        EXPECT_EQ(service.status(), LoginItemStatus::notRegistered);
    }
}

TEST(XdgAutostartServiceTest, SwitchedOffByTheDesktopNeedsTheUser) {
    struct Case {
        const char* entry;
        LoginItemStatus status;
    };
    // Hidden=true or X-GNOME-Autostart-enabled=false means the desktop switched the item off,
    // reported as requiresApproval. Explicit opposite values leave it enabled.
    const Case cases[] = {
        {"[Desktop Entry]\nExec=zembo\nHidden=true\n", LoginItemStatus::requiresApproval},
        {"[Desktop Entry]\nExec=zembo\nX-GNOME-Autostart-enabled=false\n", LoginItemStatus::requiresApproval},
        {"[Desktop Entry]\nExec=zembo\nHidden=false\nX-GNOME-Autostart-enabled=true\n", LoginItemStatus::enabled},
        // Keys of another group do not count.
        {"[Desktop Entry]\nExec=zembo\n[Desktop Action x]\nHidden=true\n", LoginItemStatus::enabled},
    };
    for (const Case& c : cases) {
        QTemporaryDir root;
        // The entry is written by hand rather than by registerItem, so status is judged only from
        // the file's content.
        XdgAutostartService service(root.path());
        writeFile(service.entryPath(), c.entry);
        EXPECT_EQ(service.status(), c.status) << c.entry;
    }
}

TEST(XdgAutostartServiceTest, UnusableEntryOrFolder) {
    QTemporaryDir root;
    // A folder where the entry should be: not found, and it cannot be replaced.
    XdgAutostartService blocked(root.path() + "/a");
    // Makes a directory under the entry's own file name.
    ASSERT_TRUE(QDir().mkpath(blocked.entryPath()));
    EXPECT_EQ(blocked.status(), LoginItemStatus::notFound);
    EXPECT_TRUE(blocked.registerItem("/opt/zembo").has_value());

    // An entry too long to be one is not read: it cannot be read.
    XdgAutostartService oversized(root.path() + "/b");
    QByteArray entry = "[Desktop Entry]\nExec=zembo\n";
    // Appends 79-byte comment lines until the size exceeds kMaxEntryBytes. The file then still
    // holds a valid group and Exec line, but it is over the limit by less than one line.
    while (entry.size() <= XdgAutostartService::kMaxEntryBytes) {
        entry += "# " + QByteArray(76, '-') + "\n";
    }
    writeFile(oversized.entryPath(), entry);
    // An oversized entry is reported the same way as one that is not there.
    EXPECT_EQ(oversized.status(), LoginItemStatus::notFound);

    // An autostart folder below a regular file cannot be made.
    writeFile(root.path() + "/file", "x");
    XdgAutostartService belowFile(root.path() + "/file/autostart");
    const auto error = belowFile.registerItem("/opt/zembo");
    ASSERT_TRUE(error.has_value());
    // The error must name the folder that could not be made.
    EXPECT_TRUE(error->contains(root.path() + "/file/autostart"));
}

// A link in the entry's place is replaced by an entry of our own: what it
// pointed to, a file or a device node, is never written.
TEST(XdgAutostartServiceTest, ALinkInTheEntrysPlaceIsReplacedNotWrittenThrough) {
    QTemporaryDir root;
    XdgAutostartService service(root.path() + "/autostart");
    ASSERT_TRUE(QDir().mkpath(root.path() + "/autostart"));
    const QString file = root.path() + "/notes.txt";
    writeFile(file, "the user's own notes");
    const QString device = root.path() + "/device";
    // Making a character device needs privileges. When it fails, the device case is skipped, and
    // the device check at the end passes trivially.
    const bool haveDevice = ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    for (const QString& target : {file, device}) {
        SCOPED_TRACE(target.toStdString());
        if (target == device && !haveDevice) {
            std::cout << "no device node: making one needs root\n";
            continue;
        }
        // Removes the entry left by the previous iteration, so the link can be made at that path.
        QFile::remove(service.entryPath());
        ASSERT_TRUE(QFile::link(target, service.entryPath()));
        EXPECT_EQ(service.registerItem("/opt/Zembo/zembo"), std::nullopt);
        // The link itself was replaced by a regular entry, not followed.
        EXPECT_FALSE(QFileInfo(service.entryPath()).isSymLink());
        EXPECT_TRUE(readAll(service.entryPath()).contains("\nExec=\"/opt/Zembo/zembo\"\n"));
        EXPECT_EQ(service.status(), LoginItemStatus::enabled);
    }
    // The linked file keeps its content, showing that nothing was written through the link.
    EXPECT_EQ(readAll(file), "the user's own notes");
    struct stat node {};
    // The device node is still a character device after an entry replaced the link to it.
    EXPECT_TRUE(!haveDevice || (::stat(QFile::encodeName(device).constData(), &node) == 0 && S_ISCHR(node.st_mode)));
}

// On a full disk the entry registered before stays whole, and the failure
// is told.
TEST(XdgAutostartServiceTest, AFullDiskKeepsTheEntryItHad) {
    QTemporaryDir root;
    XdgAutostartService service(root.path() + "/autostart");
    ASSERT_EQ(service.registerItem("/opt/Old/zembo"), std::nullopt);
    const QByteArray before = readAll(service.entryPath());
    std::optional<QString> error;
    {
        // The limit holds only inside this block, so the later reads of the entry run without it.
        // If active() is false, the limit could not be set and the test could prove nothing, hence
        // the ASSERT.
        const testing::FileSizeLimit full(16);
        ASSERT_TRUE(full.active());
        error = service.registerItem("/opt/New/zembo");
    }
    ASSERT_TRUE(error.has_value());
    // The error starts with "cannot write", then the entry path, then ": " and a reason.
    EXPECT_TRUE(error->startsWith("cannot write " + service.entryPath() + ": ")) << error->toStdString();
    // The entry from the first registration is still there byte for byte, not truncated or half
    // rewritten.
    EXPECT_EQ(readAll(service.entryPath()), before);
    EXPECT_EQ(QDir(root.path() + "/autostart").entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(XdgAutostartServiceTest, StandardFolderFollowsXdgConfigHome) {
    // Saved so the environment can be restored for later tests in the same process.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/srv/cfg");
    EXPECT_EQ(XdgAutostartService::standardAutostartDirectory(), "/srv/cfg/autostart");
    // A relative XDG_CONFIG_HOME falls back to ~/.config, the same as when it is unset.
    qputenv("XDG_CONFIG_HOME", "relative/cfg");  // ignored, as the base directory rules say
    EXPECT_EQ(XdgAutostartService::standardAutostartDirectory(), QDir::homePath() + "/.config/autostart");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(XdgAutostartService::standardAutostartDirectory(), QDir::homePath() + "/.config/autostart");
    // When the variable was unset at the start, it stays unset from the qunsetenv above.
    if (!saved.isNull()) qputenv("XDG_CONFIG_HOME", saved);
}

// GLib's reader turns each entry back into exactly one argument, the path.
TEST(XdgAutostartServiceTest, GLibReadsTheProgramPathBack) {
    if (!haveGLibFromPython()) GTEST_SKIP() << "/usr/bin/python3 with GLib (python3-gi) is missing";
    // Mixes spaces, quotes, shell metacharacters, field-code-like "%" sequences, backslashes and
    // non-ASCII text, so every escaping layer is exercised.
    const QStringList paths{
        "/home/ana/My Apps/zembo",     R"(/opt/say "hi"/it's/zembo)", "/opt/100% sure/zembo",
        "/opt/$HOME and ${X}/zembo",   R"(/opt/back\slash\/zembo)",   "/opt/`uname`/zembo;rm -rf ~",
        "/opt/Zémbo ✓/a|b&c<d>e*?#()", "/opt/%f %u %%/zembo",
    };
    QTemporaryDir root;
    QStringList entries;
    for (int i = 0; i < paths.size(); ++i) {
        // One folder per path, because the entry's file name is fixed and each service must write
        // its own file.
        XdgAutostartService service(root.path() + "/" + QString::number(i));
        ASSERT_EQ(service.registerItem(paths[i]), std::nullopt) << paths[i].toStdString();
        entries << service.entryPath();
    }
    // The key file's string escapes, then the field codes (only "%%" can
    // appear), then the quoting, each by GLib or as the format defines it.
    const QByteArray out = runPython(
        "import sys, json, gi\n"
        "gi.require_version('GLib', '2.0')\n"
        "from gi.repository import GLib\n"
        "result = []\n"
        "for name in sys.argv[1:]:\n"
        "    keys = GLib.KeyFile()\n"
        "    keys.load_from_file(name, GLib.KeyFileFlags.NONE)\n"
        "    exec_line = keys.get_string('Desktop Entry', 'Exec')\n"
        "    assert '%' not in exec_line.replace('%%', '')\n"
        "    ok, argv = GLib.shell_parse_argv(exec_line.replace('%%', '%'))\n"
        "    result.append(argv)\n"
        "print(json.dumps(result))\n",
        entries);
    // Python prints one JSON list holding one argv list per entry, in the order the entries were
    // passed.
    const QJsonArray parsed = QJsonDocument::fromJson(out).array();
    ASSERT_EQ(parsed.size(), paths.size()) << out.toStdString();
    for (int i = 0; i < paths.size(); ++i) {
        // A path with "%" is run by a shell that takes it as its $0.
        const QVariantList expected =
            paths[i].contains('%') ? QVariantList{"/bin/sh", "-c", "exec \"$0\"", paths[i]} : QVariantList{paths[i]};
        EXPECT_EQ(parsed[i].toArray().toVariantList(), expected) << paths[i].toStdString();
    }
}

// The desktop's launcher starts the program the entry names, at paths
// that hold spaces, quotes, "$", backslashes, backticks and "%" (which
// GLib 2.74 would otherwise look for as "%%").
TEST(XdgAutostartServiceTest, GLibLaunchesTheEntry) {
    if (!haveGLibFromPython()) GTEST_SKIP() << "/usr/bin/python3 with GLib (python3-gi) is missing";
    QTemporaryDir root;
    // The program file name also holds a space, so every launch depends on the quoting.
    const QStringList folders{R"(My "Apps" it's $HOME \ `x`)", "100% sure", "%f %u %% a=b %1"};
    QStringList programs;
    QStringList entries;
    for (int i = 0; i < folders.size(); ++i) {
        const QString program = root.path() + "/" + folders[i] + "/zembo app";
        // Each program writes the path it was started as beside itself.
        writeFile(program, "#!/bin/sh\nprintf '%s' \"$0\" > \"$0.ran\"\n");
        ASSERT_TRUE(
            QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        XdgAutostartService service(root.path() + "/autostart" + QString::number(i));
        ASSERT_EQ(service.registerItem(program), std::nullopt) << program.toStdString();
        programs << program;
        entries << service.entryPath();
    }

    // Each entry is loaded with Gio.DesktopAppInfo and launched. If loading raises TypeError or
    // yields nothing, or launch returns false, the line printed is "refused".
    const QByteArray out = runPython(
        "import sys, gi\n"
        "gi.require_version('Gio', '2.0')\n"
        "from gi.repository import Gio\n"
        "for name in sys.argv[1:]:\n"
        "    try:\n"
        "        info = Gio.DesktopAppInfo.new_from_filename(name)\n"
        "    except TypeError:\n"
        "        info = None\n"
        "    print('launched' if info is not None and info.launch([], None) else 'refused')\n",
        entries);
    // Expects one "launched" line per entry, in order.
    EXPECT_EQ(out.toStdString(), QByteArrayList(folders.size(), "launched\n").join().toStdString());
    for (const QString& program : programs) {
        SCOPED_TRACE(program.toStdString());
        // Launching does not wait for the program, so this polls for up to 30 seconds until the
        // .ran file is non-empty before reading it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(program + ".ran").size() > 0; }, 30000));
        EXPECT_EQ(QString::fromUtf8(readAll(program + ".ran")), program);
    }
}

}  // namespace
}  // namespace zembo
