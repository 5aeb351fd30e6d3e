/*
 * Checks that outside text is shown as one literal line: markup and entity-like text kept as
 * typed, newlines and tabs turned to spaces, and control and formatting characters dropped. It
 * also checks that the tool tip, rendered as rich text, shows that same line.
 */
#include "ui/kit/outside_text.h"

#include "qt_printers.h"

#include <QTextDocument>
#include <gmock/gmock.h>

namespace zembo {
namespace {

TEST(OutsideTextTest, ShownLiterallyOnOneLineInItsOwnOrder) {
    struct Case {
        QString text;
        QString line;
    };
    const Case cases[] = {
        {"Acme Fibre", "Acme Fibre"},
        {"<b>Evil</b> & <img src=x>", "<b>Evil</b> & <img src=x>"},
        {"two\nlines\ttab", "two lines tab"},
        {QString("bell\x07") + QChar(0x9b) + "csi", "bellcsi"},
        {"Evil" + QString(QChar(0x202e)) + "gnp.exe" + QChar(0x2066), "Evilgnp.exe"},
        {"&lt;not an entity&gt;", "&lt;not an entity&gt;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(outside_text::displayLine(c.text), c.line);
        // Qt renders the tip as rich text; what it shows is the line itself.
        QTextDocument tip;
        tip.setHtml(outside_text::toolTip(c.text));
        EXPECT_EQ(tip.toPlainText(), c.line);
    }
    // An empty text gives no tool tip.
    EXPECT_TRUE(outside_text::toolTip("").isEmpty());
}

}  // namespace
}  // namespace zembo
