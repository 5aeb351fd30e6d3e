/*
 * Checks two bounded readers. readLocalFile reads a path only when it leads to a regular file
 * within a byte limit, and gives a status with the bytes. parseBoundedJson refuses documents
 * nested deeper than kMaxJsonDepth. Each test walks a table of cases, and SCOPED_TRACE names the
 * failing case.
 */
#include "platform/bounded_json.h"
#include "platform/local_file.h"

#include "fifo_in_place.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zembo {
namespace {

// Only a regular file is read, and never more of it than the limit allows;
// whatever else stands at the path reads as unreadable without blocking.
TEST(LocalFileTest, ReadsOnlyARegularFileWithinTheLimit) {
    QTemporaryDir dir;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only compile in functions returning
    // void. The lambda returns the full path so that at-limit can also serve as a link target.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // The limit is inclusive: the 100-byte file reads whole and the 101-byte one is tooLarge.
    constexpr qint64 kLimit = 100;
    const QString atLimit = write("at-limit", QByteArray(kLimit, 'a'));
    write("over-limit", QByteArray(kLimit + 1, 'a'));
    write("empty", {});
    ASSERT_TRUE(QFile::link(atLimit, dir.filePath("link-to-file")));
    // Following a link to a device is refused: the case expects unreadable and no bytes, not the
    // first 100 zero bytes.
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("link-to-device")));
    // A link whose target is absent reads the same as an absent name: missing.
    ASSERT_TRUE(QFile::link(dir.filePath("missing"), dir.filePath("dangling-link")));
    // A FIFO has no writer here, so a plain open for reading would block.
    ASSERT_TRUE(testing::makeFifo(dir.filePath("fifo")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));

    struct Case {
        const char* name;
        LocalFileStatus status;
        qint64 size;
    };
    const Case cases[] = {
        {"at-limit", LocalFileStatus::read, kLimit},
        {"over-limit", LocalFileStatus::tooLarge, 0},
        {"empty", LocalFileStatus::read, 0},
        {"link-to-file", LocalFileStatus::read, kLimit},
        {"link-to-device", LocalFileStatus::unreadable, 0},
        {"dangling-link", LocalFileStatus::missing, 0},
        {"missing", LocalFileStatus::missing, 0},
        {"fifo", LocalFileStatus::unreadable, 0},
        {"folder", LocalFileStatus::unreadable, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalFile file;
        // Every case's read goes through the same check against the FIFO's path, not only the FIFO
        // case.
        EXPECT_TRUE(testing::returnsWithoutAWriter(dir.filePath("fifo"),
                                                   [&] { file = readLocalFile(dir.filePath(c.name), kLimit); }));
        EXPECT_EQ(file.status, c.status);
        // A refused path carries no bytes, so the expected size is 0 in every non-read case.
        EXPECT_EQ(file.bytes.size(), c.size);
    }
}

// Containers nest at most kMaxJsonDepth levels; brackets inside texts are
// no nesting, and a document far deeper is refused before it is built.
TEST(BoundedJsonTest, RefusesTextNestedPastTheLimit) {
    // Wraps inner in depth brackets on each side; for example, nested(2, "x") is "[[x]]".
    const auto nested = [](int depth, const std::string& inner = {}) {
        return std::string(static_cast<std::size_t>(depth), '[') + inner +
               std::string(static_cast<std::size_t>(depth), ']');
    };
    struct Case {
        const char* name;
        std::string text;
        bool parsed;
    };
    // The object case uses one array fewer, so an object counts as a level too. The quoted
    // brackets add no depth. 200000 levels must be refused without building the value.
    const Case cases[] = {
        {"at the limit", nested(kMaxJsonDepth), true},
        {"objects at the limit",
         std::string(kMaxJsonDepth - 1, '[') + R"({"a":1})" + std::string(kMaxJsonDepth - 1, ']'), true},
        {"one past", nested(kMaxJsonDepth + 1), false},
        {"brackets in a text", nested(kMaxJsonDepth, R"("[[[{{{\"")"), true},
        {"far past", nested(200000), false},
        {"not JSON", "[1,", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The OrDiscarded variant reports refusal as a discarded value instead of throwing.
        EXPECT_EQ(!parseBoundedJsonOrDiscarded(c.text).is_discarded(), c.parsed);
        if (c.parsed) {
            // Within the bound, the result equals nlohmann's own parse.
            EXPECT_EQ(parseBoundedJson(c.text), nlohmann::json::parse(c.text));
        }
    }
    EXPECT_THROW(parseBoundedJson(nested(kMaxJsonDepth + 1)), JsonNestingError);
}

}  // namespace
}  // namespace zembo
