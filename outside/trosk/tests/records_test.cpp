// A terminal's text export read into records and bad lines, and the temppdt.dat packet made of them.
#include "outside/trosk/TerminalRecords.h"
#include "data/Codepage950.h"

#include <gtest/gtest.h>

using namespace trosk;

// Checks the reading of terminal text without any window: single lines against a table of
// outcomes, line numbering across blank lines, the choice of encoding, and the packet built from
// the records. The tests follow the data's path from bytes to text, to records and bad lines, to
// packet, and end by serializing the packet and parsing it again.
TEST(TerminalText, LinesBecomeRecordsOrNumberedBadLines)
{
    // A good case uses code, quantity and unit; a bad case uses only the reason, and its other
    // expected values are fillers.
    struct Case {
        const char* line;
        bool good;
        const char* code;
        double quantity;
        const char* unit;
        const char* reason;
    };
    // The control-character case is split into two literals because a \x escape takes every hex
    // digit after it: unsplit, the "01" would become part of the escape.
    const Case cases[] = {
        {"A0001", true, "A0001", 1, "", ""},                          // one scan
        {"A0001,3", true, "A0001", 3, "", ""},
        {"A0001,2.5,打", true, "A0001", 2.5, "打", ""},
        {"  4710000000018 , 12 , 箱 ", true, "4710000000018", 12, "箱", ""},
        {"A0001,,瓶", true, "A0001", 1, "瓶", ""},                    // quantity left out, unit given
        {"A0001,-2", true, "A0001", -2, "", ""},                      // a return is typed as a negative quantity
        {"A0001,3,", true, "A0001", 3, "", ""},
        {"12345678901234567890", true, "12345678901234567890", 1, "", ""},
        {"123456789012345678901", false, "", 0, "", "商品編號過長"},
        {",3,瓶", false, "", 0, "", "缺少商品編號"},
        {"A0001,three", false, "", 0, "", "數量不是數字"},
        {"A0001,3x", false, "", 0, "", "數量不是數字"},
        {"A0001,inf", false, "", 0, "", "數量不是數字"},
        {"A0001,1,一二三四五六", false, "", 0, "", "單位過長"},        // twelve bytes in code page 950
        {"A0001,1,瓶,extra", false, "", 0, "", "欄位過多"},
        {"A0001,1,😀", false, "", 0, "", "含有無法使用的字元"},
        {"A0\x0e" "01,1", false, "", 0, "", "含有無法使用的字元"},   // would break temppdt.dat
        {"A0001,1,\x7f", false, "", 0, "", "含有無法使用的字元"},
    };
    for (const Case& c : cases) {
        const TerminalRead read = readTerminalText(QString::fromUtf8(c.line));
        // Every case is one non-blank line, so it must land in exactly one of the two lists, never
        // in both or neither.
        ASSERT_EQ(read.records.size() + read.badLines.size(), 1) << c.line;
        if (c.good) {
            // value(0) gives an empty BadLine when the list is empty, so building the failure
            // message cannot index out of range.
            ASSERT_EQ(read.records.size(), 1) << c.line << ": " << read.badLines.value(0).reason.toStdString();
            EXPECT_EQ(read.records[0].code, QString::fromUtf8(c.code)) << c.line;
            // Exact comparison works because the quantities used, such as 2.5 and 12, have exact
            // double values.
            EXPECT_EQ(read.records[0].quantity, c.quantity) << c.line;
            EXPECT_EQ(read.records[0].unit, QString::fromUtf8(c.unit)) << c.line;
        } else {
            ASSERT_EQ(read.badLines.size(), 1) << c.line;
            EXPECT_EQ(read.badLines[0].reason, QString::fromUtf8(c.reason)) << c.line;
            EXPECT_EQ(read.badLines[0].text, QString::fromUtf8(c.line)) << c.line;
        }
    }
}

// Numbers must match what the user sees in an editor, so skipped lines still advance the count.
TEST(TerminalText, LineNumbersCountBlankLinesAndCarriageReturnsAreDropped)
{
    const TerminalRead read = readTerminalText(QStringLiteral("A0001,2\r\n\r\nA0002,x\r\n  \nA0003,1,箱\r\n"));
    ASSERT_EQ(read.records.size(), 2);
    EXPECT_EQ(read.records[0].line, 1);
    EXPECT_EQ(read.records[1].line, 5);
    EXPECT_EQ(read.records[1].unit, QStringLiteral("箱"));
    ASSERT_EQ(read.badLines.size(), 1);
    EXPECT_EQ(read.badLines[0].line, 3);
    // The text carries no trailing carriage return, although the file's line ended with one.
    EXPECT_EQ(read.badLines[0].text, QStringLiteral("A0002,x"));
}

TEST(TerminalText, ALineLongerThanARecordCanBeIsABadLineShownCut)
{
    const QString blanks(kMaxLineChars - 7, u' ');
    const QString runaway = QStringLiteral("A0001,") + QString(16 * 1024 * 1024, u'9');
    const TerminalRead read = readTerminalText(QStringLiteral("A0001,1%1\n%2\r\nA0002%3\n").arg(blanks, runaway, blanks + QStringLiteral("123456")));
    // Padded to the limit a line still reads; past it, not even its code is taken.
    ASSERT_EQ(read.records.size(), 1);
    EXPECT_EQ(read.records[0].code, QStringLiteral("A0001"));
    ASSERT_EQ(read.badLines.size(), 2);
    EXPECT_EQ(read.badLines[0].line, 2);
    EXPECT_EQ(read.badLines[0].reason, QStringLiteral("資料過長"));
    EXPECT_EQ(read.badLines[0].text, runaway.left(kShownLineChars) + QStringLiteral("…"));
    EXPECT_EQ(read.badLines[1].line, 3);
    EXPECT_EQ(read.badLines[1].reason, QStringLiteral("資料過長"));
}

// The same text goes in as three different byte sequences and must come out identical each time.
TEST(TerminalText, Utf8WithOrWithoutBomElseCodePage950)
{
    const QString text = QStringLiteral("A0001,2,箱\n");
    EXPECT_EQ(decodeTerminalText(text.toUtf8()), text);
    // The mark must be removed, or it would become the first character of the first code.
    EXPECT_EQ(decodeTerminalText(QByteArray("\xEF\xBB\xBF") + text.toUtf8()), text);
    // The code page 950 bytes of 箱 are not valid UTF-8, which is what sends the decoder to its
    // fallback.
    EXPECT_EQ(decodeTerminalText(data::cp950::encode(text)), text);
}

// The first record has all three fields; the second is a bare barcode, so its quantity defaults to
// 1 and its unit is missing.
TEST(TerminalPacket, ThreeColumnsWithTheUnitAbsentWhenNoneWasGiven)
{
    const TerminalRead read = readTerminalText(QStringLiteral("A0001,2,打\n2000000000015\n"));
    const data::DataPacket packet = terminalPacket(read.records);
    ASSERT_EQ(packet.columns.size(), 3);
    EXPECT_EQ(packet.columns[0].name, QStringLiteral("TEMPPRODID"));
    EXPECT_EQ(packet.columns[1].name, QStringLiteral("V_QTY"));
    EXPECT_EQ(packet.columns[1].fieldType, QStringLiteral("r8"));
    EXPECT_EQ(packet.columns[2].name, QStringLiteral("V_UNIT"));
    ASSERT_EQ(packet.rows.size(), 2);
    EXPECT_EQ(packet.rows[0], (QVector<QVariant>{QStringLiteral("A0001"), 2.0, QStringLiteral("打")}));
    // The barcode stays text even though it is all digits.
    EXPECT_EQ(packet.rows[1][0], QStringLiteral("2000000000015"));
    EXPECT_EQ(packet.rows[1][1], 1.0);
    // A missing unit must be null, not an empty string.
    EXPECT_TRUE(packet.rows[1][2].isNull());

    // What the bill window reads back.
    const data::DataPacket back = data::parseDataPacket(data::serializeDataPacket(packet), QStringLiteral("temppdt.dat"));
    ASSERT_EQ(back.rows.size(), 2);
    EXPECT_EQ(back.rows[0][2].toString(), QStringLiteral("打"));
    EXPECT_EQ(back.rows[1][1].toDouble(), 1.0);
    // The null has to survive the file format too, or the reader could not tell that no unit was
    // given.
    EXPECT_TRUE(back.rows[1][2].isNull());
}
