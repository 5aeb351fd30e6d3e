#include "platform/os_release.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zembo {
namespace {

TEST(OsReleaseTest, ReadsTheNameAsTheFileGivesIt) {
    struct Case {
        QByteArray text;
        QString shown;
    };
    const std::vector<Case> cases = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        // Without a pretty name: the name and the version.
        {"NAME='Ubuntu'\nVERSION_ID=22.04\n", "Ubuntu 22.04"},
        {"NAME=Arch\\ Linux\n", "Arch Linux"},
        // Escapes inside double quotes; comments, blank and malformed lines skipped.
        {"# a comment\n\nPRETTY_NAME=\"Say \\\"hi\\\" \\$x\"\n  =no key\nlower=ignored\n", "Say \"hi\" $x"},
        // A later line wins; an empty pretty name falls back.
        {"PRETTY_NAME=\"\"\nNAME=One\nNAME=Two\nVERSION_ID=3\n", "Two 3"},
        // Nothing usable: os-release's own default name.
        {"", "Linux"},
        {"NAME=\"\"\nVERSION_ID=5\n", "Linux 5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OsRelease::parse(c.text).displayName(), c.shown) << c.text.toStdString();
    }
}

TEST(OsReleaseTest, AFileThatCannotBeReadGivesTheDefaults) {
    QTemporaryDir dir;
    const OsRelease release = OsRelease::read(dir.filePath("missing"));
    EXPECT_EQ(release.name, "Linux");
    EXPECT_EQ(release.displayName(), "Linux");
}

}  // namespace
}  // namespace zembo
