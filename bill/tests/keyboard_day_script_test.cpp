// A clerk's day by keys alone, through the real window: a new bill of five lines with a unit change and a discount,
// a correction and a deleted line, saved; bills found by number and by customer; a copy; an order import; a
// deletion; printing to a PDF; a terminal import; a price write-back. Only key and type steps and message answers.
#include "support/HostFolder.h"
#include "support/HostRun.h"

#include "data/DataPacket.h"
#include "data/FirebirdEnv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <iostream>

#include <gtest/gtest.h>

namespace {

QString hostFolder()
{
    return QStringLiteral(ORVANE_BINARY_DIR "/bill/tests/day-host");
}

QString inHost(const QString& name)
{
    return QDir(hostFolder()).filePath(name);
}

// The steps of the day; the script is also written beside the test (keyboard-day.jsonl) to be run on a display.
QStringList day(const QString& today)
{
    const auto key = [](const char* name) { return QStringLiteral(R"({"key":"%1"})").arg(QLatin1String(name)); };
    const auto type = [](const QString& text) { return QStringLiteral(R"({"type":"%1"})").arg(text); };
    const auto answer = [](const QString& text, const char* button) {
        return QStringLiteral(R"({"message":"%1","answer":"%2"})").arg(text, QLatin1String(button));
    };
    const auto status = [](const QString& text) {
        return QStringLiteral(R"({"expect":{"widget":"StatusMessage","text":"%1"}})").arg(text);
    };
    const auto shown = [](const char* widget, const QString& text) {
        return QStringLiteral(R"({"expect":{"widget":"%1","text":"%2"}})").arg(QLatin1String(widget), text);
    };
    const QString enter = key("Enter");
    const QString down = key("Down");
    const QString first = today + QStringLiteral("0001");
    // A copy keeps its bill's date, and with it the date's numbers.
    const QString second = QStringLiteral("202506040002");
    const QString third = today + QStringLiteral("0002");
    const QString fourth = today + QStringLiteral("0003");
    QStringList s;
    // A new bill for C005 and five lines: the first with a discount of 90 %, one per Down.
    s << key("F5") << type(QStringLiteral("C005")) << enter << key("F12");
    // The discount takes the first line below its cost: the warning says so, here and again when the bill is saved.
    const QString belowCost = answer(QStringLiteral("售價低於成本..!"), "ok");
    s << type(QStringLiteral("A0001")) << enter << type(QStringLiteral("3")) << enter << enter
      << type(QStringLiteral("90")) << enter << down << belowCost;
    for (const char* line : {"A0003", "A0004", "A0005", "A0006"})
        s << type(QString::fromLatin1(line)) << enter << type(QStringLiteral("2")) << enter << down;
    // Up from the untouched new line after the fifth lets it go; on to the third line's unit: F4 and the second
    // unit (組).
    s << key("Up") << key("Up") << key("Up") << key("Right") << key("Right") << key("Right") << key("F4") << down
      << down << enter
      << QStringLiteral(R"({"expect":{"cell":{"grid":"bsSkinDBGrid1","row":2,"field":"V_UNIT"},"text":"組"}})");
    // The second line's quantity corrected to 1, then the fourth line deleted.
    s << key("Up") << key("Left") << type(QStringLiteral("1")) << enter << down << down << key("Ctrl+Delete")
      << answer(QStringLiteral("確定刪除該筆資料.  Exit now?"), "yes");
    s << key("F8") << belowCost << status(QStringLiteral("已存檔 %1").arg(first));
    // Found by its number: one bill found is taken by the Enter that finds it.
    s << key("F1") << type(QStringLiteral("202506020002")) << enter << shown("bsSkinDBEdit1", QStringLiteral("202506020002"));
    // By customer: Shift+Tab to the column chooser, down to 客戶代號, Tab back to the text; two bills of C005, Enter on
    // the first of them.
    s << key("F1") << key("Backtab") << down << down << down << down << key("Tab") << type(QStringLiteral("C005"))
      << enter << enter << shown("wwDBLookupCombo1", QStringLiteral("C005"));
    // A copy of it, saved.
    s << key("Alt+C") << shown("bsSkinDBEdit1", QStringLiteral("WAIT")) << key("F8") << belowCost
      << status(QStringLiteral("已存檔 %1").arg(second));
    // A bill from an open order of C001, saved, then deleted.
    s << key("F5") << type(QStringLiteral("C001")) << enter << type(QStringLiteral("SO202506010001")) << enter
      // The order's lines arrive at the order's prices per unit, so the bill is stored by one F8.
      << key("F8") << status(QStringLiteral("已存檔 %1").arg(third)) << key("F6")
      << answer(QStringLiteral("確定刪除該筆資料.  Exit now?"), "yes") << status(QStringLiteral("已刪除 %1").arg(third));
    // Printed: the report program writes the bill's PDF.
    s << key("F2");
    // A bill from the terminal's records: its dialog given up by Esc, the records it left are taken.
    s << key("F5") << type(QStringLiteral("C005")) << enter << key("Alt+T") << key("Esc")
      << status(QStringLiteral("已從盤點機轉入 2 筆明細")) << key("F8") << status(QStringLiteral("已存檔 %1").arg(fourth));
    // The current line's product prices written back: market price 120, store price 110 and with it the member price.
    s << key("F12") << key("Ctrl+W") << type(QStringLiteral("120")) << enter << type(QStringLiteral("110")) << enter
      << enter << answer(QStringLiteral("確認更新單品價格.."), "yes");
    return s;
}

// Keys a clerk presses for the script: a key step, each character typed, each message answered.
int keysOf(const QStringList& steps)
{
    int keys = 0;
    for (const QString& line : steps) {
        const QJsonObject step = QJsonDocument::fromJson(line.toUtf8()).object();
        if (step.contains(QStringLiteral("key")) || step.contains(QStringLiteral("message")))
            ++keys;
        else if (step.contains(QStringLiteral("type")))
            keys += int(step.value(QStringLiteral("type")).toString().size());
    }
    return keys;
}

class KeyboardDay : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(hosttest::makeHostFolder(hostFolder(), QStringLiteral("demo")));
        data::prepareFirebirdEnvironment(hostFolder());
    }
};

} // namespace

TEST_F(KeyboardDay, EveryTaskOfTheDayByKeysAlone)
{
    // The report program prints to a PDF instead of its preview, where a clerk would press Ctrl+S and Enter.
    const QString report = inHost(QStringLiteral("Kavrel.exe"));
    const QString real = inHost(QStringLiteral("Kavrel.real"));
    QFile::remove(real);
    ASSERT_TRUE(QFile::rename(report, real));
    QFile stand(report);
    ASSERT_TRUE(stand.open(QIODevice::WriteOnly));
    stand.write("#!/bin/sh\nexec \"$(dirname \"$0\")/Kavrel.real\" \"$1\" \"$2\" --pdf \"$(dirname \"$0\")/printed.pdf\"\n");
    stand.close();
    stand.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::remove(inHost(QStringLiteral("printed.pdf")));
    QFile::remove(inHost(QStringLiteral("Search.ini")));   // the search dialog opens on its first column
    data::DataPacket records;
    records.columns = {{QStringLiteral("TEMPPRODID"), QStringLiteral("string"), 20},
                       {QStringLiteral("V_QTY"), QStringLiteral("r8"), 0},
                       {QStringLiteral("V_UNIT"), QStringLiteral("string"), 10}};
    records.rows = {{QStringLiteral("A0001"), 2.0, QStringLiteral("打")}, {QStringLiteral("A0005"), 3.0, QVariant()}};
    data::writeDataPacket(inHost(QStringLiteral("temppdt.dat")), records);

    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const QStringList steps = day(today);
    QFile script(QStringLiteral(ORVANE_BINARY_DIR "/bill/tests/keyboard-day.jsonl"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write((steps.join(u'\n') + u'\n').toUtf8());
    script.close();
    std::cout << "keys of the day: " << keysOf(steps) << std::endl;

    const hosttest::HostRun r = hosttest::runHost(hostFolder(), steps + QStringList{QStringLiteral(R"({"close":true})")});
    QFile::remove(report);
    QFile::rename(real, report);
    EXPECT_EQ(r.exitCode, 0) << hosttest::outputOf(r);

    hosttest::HostDatabase db(hostFolder());
    const auto lines = [&](const QString& number) {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_SUB WHERE MASTERBILLID = :ID"), number).toInt();
    };
    EXPECT_EQ(lines(today + QStringLiteral("0001")), 4);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT V_UNIT FROM ADMINISTER_SUB WHERE MASTERBILLID = :ID AND PROD_ID = 'A0004'"),
                        today + QStringLiteral("0001")).toString(), QStringLiteral("組"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT V_QTY FROM ADMINISTER_SUB WHERE MASTERBILLID = :ID AND PROD_ID = 'A0003'"),
                        today + QStringLiteral("0001")).toDouble(), 1.0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT U_DIS FROM ADMINISTER_SUB WHERE MASTERBILLID = :ID AND PROD_ID = 'A0001'"),
                        today + QStringLiteral("0001")).toDouble(), 90.0);
    EXPECT_EQ(lines(QStringLiteral("202506040002")), lines(QStringLiteral("202506040001")));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER WHERE MASTERBILLID = :ID"),
                        today + QStringLiteral("0002")).toInt(), 0);
    EXPECT_EQ(lines(today + QStringLiteral("0003")), 2);
    // The product of the terminal bill's current line, its last one.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT SALE_PRICE FROM PRODUCT WHERE PROD_ID = 'A0005'")).toDouble(), 120.0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT VIP_PRICE FROM PRODUCT WHERE PROD_ID = 'A0005'")).toDouble(), 110.0);
    QFile pdf(inHost(QStringLiteral("printed.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
}
