/*
 * Checks that exportShareImage writes an image into the options folder and returns its path, or
 * returns nothing and leaves no file behind. The folder is created by the export itself, because
 * ExportWorld only names it. Each test builds a fresh ExportWorld, calls the export with a small
 * fixture card, and inspects the returned path, the file's name, bytes and permissions, and the
 * folder listing. Encoders can be swapped through the options, and they decide the bytes, while
 * the bytes alone decide the file's extension.
 */
#include "ui/share/share_image_export.h"

#include "file_size_limit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace zembo {
namespace {

// Every group and other permission bit; a file's permissions ANDed with this mask come out empty
// only when no one but the owner has any access.
constexpr QFileDevice::Permissions kGroupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                   QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                   QFileDevice::WriteOther | QFileDevice::ExeOther;

// A small opaque fixture image with a solid fill, enough for either encoder to produce real bytes.
QImage card() {
    QImage image(72, 57, QImage::Format_ARGB32);
    image.fill(QColor(240, 247, 245));
    return image;
}

// Gives an empty array when the file cannot be opened, so a missing file fails the JPEG marker
// check instead of aborting the test.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Member order matters: folder is built from root and options from folder, so they must stay
// declared in this order. The "share" folder is only named here, not created.
struct ExportWorld {
    QTemporaryDir root;
    QString folder = root.filePath(QStringLiteral("share"));
    ShareImageExportOptions options{folder};

    // Lists regular files only, without hidden ones; the full-disk test adds QDir::Hidden itself
    // to catch a leftover hidden temporary.
    QStringList files() const { return QDir(folder).entryList(QDir::Files); }
};

TEST(ShareImageExportTest, WritesAJpegNamedFromTheBaseAndAFreshUuidForTheUserAlone) {
    ExportWorld world;
    const std::optional<QString> first = exportShareImage(card(), QStringLiteral("Zembo-Speed-Test"), world.options);
    const std::optional<QString> second = exportShareImage(card(), QStringLiteral("Zembo-Speed-Test"), world.options);
    ASSERT_TRUE(first && second);
    // The same base name twice must give two distinct paths and two files, so the UUID part is
    // what keeps exports from overwriting each other.
    EXPECT_NE(*first, *second);
    EXPECT_EQ(world.files().size(), 2);

    const QFileInfo info(*first);
    EXPECT_EQ(info.absolutePath(), QFileInfo(world.folder).absoluteFilePath());
    // \A and \z anchor the whole name: base, hyphen, an upper-case hex UUID in 8-4-4-4-12 groups,
    // then .jpg.
    static const QRegularExpression pattern(
        QStringLiteral("\\AZembo-Speed-Test-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.jpg\\z"));
    EXPECT_TRUE(pattern.match(info.fileName()).hasMatch()) << info.fileName().toStdString();
    const QByteArray bytes = readAll(*first);
    // FF D8 is the JPEG start-of-image marker, and decoding the bytes must also succeed.
    EXPECT_TRUE(bytes.startsWith("\xFF\xD8"));
    EXPECT_FALSE(QImage::fromData(bytes).isNull());

    // Neither the file nor the folder the export created may grant any group or other access.
    EXPECT_EQ(info.permissions() & kGroupOrOther, QFileDevice::Permissions());
    EXPECT_EQ(QFileInfo(world.folder).permissions() & kGroupOrOther, QFileDevice::Permissions());
}

// An image cut short by a full disk is no image to share: nothing is
// offered and nothing is left in the folder.
TEST(ShareImageExportTest, OnAFullDiskNothingIsOfferedOrLeftBehind) {
    ExportWorld world;
    // The folder exists beforehand, so the failure below comes from writing the file, not from
    // creating the folder.
    ASSERT_TRUE(QDir().mkpath(world.folder));
    std::optional<QString> path;
    {
        // The size limit holds only inside this block; asserting active() keeps the test from
        // passing without the limit in place.
        const testing::FileSizeLimit full(16);
        ASSERT_TRUE(full.active());
        path = exportShareImage(card(), QStringLiteral("Zembo-Usage"), world.options);
    }
    EXPECT_EQ(path, std::nullopt);
    // Hidden entries are listed too, so a partly written temporary left behind would fail this
    // check.
    EXPECT_EQ(QDir(world.folder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The extension follows the bytes, not the encoder that produced them.
TEST(ShareImageExportTest, FallsBackToPngAndNamesTheFileByItsBytes) {
    // Each case replaces both encoders, and the expected extension is what the bytes turn out to
    // be, whichever encoder made them.
    struct Case {
        const char* name;
        ShareImageEncoder jpeg;
        ShareImageEncoder png;
        const char* extension;
    };
    // An encoder returning no bytes stands for a failed encode.
    const ShareImageEncoder nothing = [](const QImage&) { return QByteArray(); };
    // For example, "JPEG encoder gives PNG bytes" succeeds on the first encoder yet must be named
    // .png; a lone 0xFF byte is not the two-byte JPEG marker, so it is named .png too.
    const Case cases[] = {
        {"JPEG fails", nothing, encodeSharePng, "png"},
        {"JPEG encoder gives PNG bytes", encodeSharePng, nothing, "png"},
        {"PNG encoder gives JPEG bytes", nothing, encodeShareJpeg, "jpg"},
        {"one byte", [](const QImage&) { return QByteArray("\xFF"); }, nothing, "png"},
    };
    for (const Case& c : cases) {
        // A fresh world per case keeps one case's files out of the next case's folder.
        ExportWorld world;
        world.options.jpeg = c.jpeg;
        world.options.png = c.png;
        const std::optional<QString> path = exportShareImage(card(), QStringLiteral("Zembo-Usage"), world.options);
        ASSERT_TRUE(path) << c.name;
        EXPECT_TRUE(path->startsWith(world.folder + QStringLiteral("/Zembo-Usage-"))) << c.name;
        EXPECT_EQ(QFileInfo(*path).suffix(), c.extension) << c.name;
    }
}

TEST(ShareImageExportTest, AnyFailureGivesNoPathAndLeavesNoFile) {
    ExportWorld world;
    const ShareImageEncoder nothing = [](const QImage&) { return QByteArray(); };

    // A null image gives no path.
    EXPECT_FALSE(exportShareImage(QImage(), QStringLiteral("Zembo-Usage"), world.options));
    world.options.jpeg = nothing;
    world.options.png = nothing;
    EXPECT_FALSE(exportShareImage(card(), QStringLiteral("Zembo-Usage"), world.options));
    // Both encoders failing gives no path either, and neither failure leaves a file.
    EXPECT_TRUE(world.files().isEmpty());

    // A folder below a regular file cannot be made, even by root.
    QFile blocker(world.root.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A folder path beneath a regular file, which the export cannot create.
    ShareImageExportOptions blocked{blocker.fileName() + QStringLiteral("/share")};
    EXPECT_FALSE(exportShareImage(card(), QStringLiteral("Zembo-Usage"), blocked));
}

}  // namespace
}  // namespace zembo
