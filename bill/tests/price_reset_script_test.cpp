// The price write-back dialog "價格回存" opened from a bill line in the real window (host stand-in, scripted driver,
// demo database): the prices it shows, how typing one price sets the others, and what reaches PRODUCT.
#include "support/HostFolder.h"
#include "support/HostRun.h"

#include "data/FirebirdEnv.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTime>

#include <gtest/gtest.h>

namespace {

QString hostFolder()
{
    return QStringLiteral(ORVANE_BINARY_DIR "/bill/tests/price-host");
}

using hosttest::Row;

class Db : public hosttest::HostDatabase {
public:
    Db() : hosttest::HostDatabase(hostFolder()) {}
};

QString step(const char* json)
{
    return QString::fromUtf8(json);
}

QString typed(const char* text)
{
    return QStringLiteral(R"({"type":"%1"})").arg(QString::fromUtf8(text));
}

QString expectText(const char* widget, const char* text)
{
    return QStringLiteral(R"({"expect":{"widget":"%1","text":"%2"}})")
        .arg(QLatin1String(widget), QString::fromUtf8(text));
}

QString answer(const char* message, const char* button)
{
    return QStringLiteral(R"({"message":"%1","answer":"%2"})")
        .arg(QString::fromUtf8(message), QLatin1String(button));
}

const QString kEnter = step(R"({"key":"Enter"})");
const QString kTab = step(R"({"key":"Tab"})");
const QString kDumpLines = step(R"({"dump":"CDS_SaleSub"})");
const char* const kQuestion = "確認更新單品價格..";
const QString kDialogOpen = step(R"({"expect":{"widget":"FormPriceReSet","visible":true}})");

// A new bill for C001 whose first line sells A0005, then the dialog opened on that line with Ctrl+W; its price
// boxes checked against the product's prices.
QStringList openedOnALine()
{
    return {step(R"({"key":"F5"})"),
            step(R"({"focus":"wwDBLookupCombo1"})"),
            typed("C001"),
            kEnter,
            step(R"({"focus":"bsSkinDBGrid1"})"),
            typed("A0005"),
            kEnter,
            kDumpLines,
            step(R"({"key":"Ctrl+W"})"),
            step(R"({"expect":{"widget":"FormPriceReSet","title":"價格回存"}})"),
            expectText("DBEdit1", "A0005"),
            expectText("DBEdit3", "抽取式衛生紙"),
            expectText("Edit1", "100"),
            expectText("Edit2", "90"),
            expectText("Edit3", "85")};
}

// The same line, the dialog opened by the button of its 售價 cell instead of Ctrl+W.
QStringList openedByTheCellButton()
{
    QStringList steps = openedOnALine();
    const qsizetype at = steps.indexOf(step(R"({"key":"Ctrl+W"})"));
    steps.replace(at, step(R"({"cell":{"grid":"bsSkinDBGrid1","row":0,"field":"SALE_PRICE"}})"));
    steps.insert(at + 1, step(R"({"cellbutton":{"grid":"bsSkinDBGrid1","row":0,"field":"SALE_PRICE"}})"));
    return steps;
}

// From the read-only edits to the market price box with Enter (its text selected), to type over it.
QStringList intoMarketPrice()
{
    return {step(R"({"focus":"DBEdit4"})"), kEnter};
}

struct Prices {
    double sale;
    double store;
    double member;
};

class PriceResetScript : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(hosttest::makeHostFolder(hostFolder(), QStringLiteral("demo")));
        data::prepareFirebirdEnvironment(hostFolder());
        {
            Db db;
            db.execute(QStringLiteral("UPDATE PRODUCT SET SALE_PRICE = 100, PSALE_PRICE = 90, VIP_PRICE = 85, "
                                      "CHG_TIME = 'before' WHERE PROD_ID = 'A0005'"));
        }
        ASSERT_NO_FATAL_FAILURE(hosttest::keepPristineDatabase(hostFolder()));
    }

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(hosttest::restoreDatabase(hostFolder())); }

    struct Run {
        QString report;            // the failed step and what it saw; empty when every step passed
        QList<QJsonArray> dumps;   // the rows of every dump step
        QStringList messages;      // the text of every message box answered
    };

    // The steps end with the dialog closed: freed on close, it can no longer be found. That last look is the one
    // step that must fail, and the run ends there.
    static Run run(const QStringList& steps)
    {
        QStringList script{step(R"({"expect":{"widget":"FormOrvane","title":"銷售配送單據維護"}})")};
        script << steps << kDialogOpen;
        const hosttest::HostRun host = hosttest::runHost(hostFolder(), script);
        Run result{{}, hosttest::dumpedRows(host), {}};
        for (const QJsonObject& s : host.steps) {
            if (s.contains(QLatin1String("message")))
                result.messages << s.value(QLatin1String("message")).toString();
            const bool closedLook = s.value(QLatin1String("step")).toInt() == script.size()
                && s.value(QLatin1String("error")).toString() == QStringLiteral(R"(no widget named "FormPriceReSet")");
            if (s.value(QLatin1String("ok")) != QJsonValue(true) && !closedLook)
                result.report += QString::fromUtf8(QJsonDocument(s).toJson(QJsonDocument::Compact)) + u'\n';
        }
        if (host.steps.size() < script.size() && result.report.isEmpty())
            result.report = QStringLiteral("the dialog is still open\n") + QString::fromStdString(hosttest::outputOf(host));
        if (host.steps.size() == script.size() && host.exitCode == 0)
            result.report = QStringLiteral("the dialog is still open");
        return result;
    }

    static Row product()
    {
        Db db;
        return db
            .rows(QStringLiteral(
                "SELECT SALE_PRICE, PSALE_PRICE, VIP_PRICE, CHG_TIME FROM PRODUCT WHERE PROD_ID = 'A0005'"))
            .value(0);
    }

    static void expectPrices(const Prices& expected)
    {
        const Row p = product();
        EXPECT_DOUBLE_EQ(p.value(QStringLiteral("SALE_PRICE")).toDouble(), expected.sale);
        EXPECT_DOUBLE_EQ(p.value(QStringLiteral("PSALE_PRICE")).toDouble(), expected.store);
        EXPECT_DOUBLE_EQ(p.value(QStringLiteral("VIP_PRICE")).toDouble(), expected.member);
    }

    static void expectUntouched()
    {
        expectPrices({100, 90, 85});
        EXPECT_EQ(product().value(QStringLiteral("CHG_TIME")).toString(), QStringLiteral("before"));
    }
};

} // namespace

// A market price typed sets all three boxes, a store price the member price too; Yes writes the three prices with
// the time of the change and closes, and the bill's line stays as it was.
TEST_F(PriceResetScript, TypedPricesPropagateAndYesWritesThem)
{
    const QTime before = QTime::currentTime();
    QStringList steps = openedOnALine();
    steps << intoMarketPrice() << typed("120") << expectText("Edit1", "120") << expectText("Edit2", "120")
          << expectText("Edit3", "120") << kEnter << typed("110") << expectText("Edit1", "120")
          << expectText("Edit2", "110") << expectText("Edit3", "110") << kEnter << typed("105")
          << expectText("Edit2", "110") << expectText("Edit3", "105")
          << step(R"({"click":"bsSkinButton1"})") << answer(kQuestion, "yes") << kDumpLines;
    const Run r = run(steps);
    const QTime after = QTime::currentTime();
    ASSERT_TRUE(r.report.isEmpty()) << r.report.toStdString();

    expectPrices({120, 110, 105});
    const QString changed = product().value(QStringLiteral("CHG_TIME")).toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d\d:\d\d:\d\d$)")).match(changed).hasMatch()) << changed.toStdString();
    // The time of the change, as the clock read it during the run (unless the run spanned midnight).
    if (before <= after) {
        EXPECT_GE(changed, before.toString(QStringLiteral("hh:mm:ss")));
        EXPECT_LE(changed, after.toString(QStringLiteral("hh:mm:ss")));
    }
    ASSERT_EQ(r.dumps.size(), 2);
    EXPECT_EQ(r.dumps[0], r.dumps[1]) << "the bill's line changed";
}

// No writes nothing and closes too; leaving the member price box asks at once, also on the way to "放棄".
TEST_F(PriceResetScript, NoWritesNothing)
{
    const struct {
        const char* name;
        QStringList steps;
    } cases[] = {
        {"the confirm button", {step(R"({"click":"bsSkinButton1"})")}},
        {"Tab out of the member price box", {step(R"({"focus":"Edit3"})"), kTab}},
        {"give up from the member price box", {step(R"({"focus":"Edit3"})"), step(R"({"click":"bsSkinButton2"})")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(SetUp());
        QStringList steps = openedOnALine();
        steps << intoMarketPrice() << typed("120") << c.steps << answer(kQuestion, "no");
        const Run r = run(steps);
        ASSERT_TRUE(r.report.isEmpty()) << r.report.toStdString();
        expectUntouched();
    }
    // Giving up from any other box asks nothing.
    ASSERT_NO_FATAL_FAILURE(SetUp());
    QStringList steps = openedOnALine();
    steps << intoMarketPrice() << typed("120") << step(R"({"click":"bsSkinButton2"})");
    const Run r = run(steps);
    ASSERT_TRUE(r.report.isEmpty()) << r.report.toStdString();
    expectUntouched();
}

// A box that holds no number would write 0 over that price: the confirmation is refused naming the box, the
// dialog stays open for the correction, and nothing is written until the prices are numbers.
TEST_F(PriceResetScript, TextThatIsNoNumberIsRefused)
{
    QStringList steps = openedOnALine();
    steps << intoMarketPrice() << typed("abc") << expectText("Edit3", "abc") << step(R"({"click":"bsSkinButton1"})")
          << answer(kQuestion, "yes") << answer("商品市價輸入錯誤..!", "ok") << kDialogOpen
          // The cursor is back in the box named, its text selected: the correction types over it.
          << typed("120") << kEnter << kEnter << typed("1x") << kTab << answer(kQuestion, "yes")
          << answer("會員售價輸入錯誤..!", "ok") << kDialogOpen << step(R"({"click":"bsSkinButton2"})")
          << answer(kQuestion, "no");
    const Run r = run(steps);
    ASSERT_TRUE(r.report.isEmpty()) << r.report.toStdString();
    expectUntouched();

    // Blanks around a number are no fault, and an emptied box is a price of 0.
    ASSERT_NO_FATAL_FAILURE(SetUp());
    steps = openedOnALine();
    steps << intoMarketPrice() << typed(" 95 ") << kEnter << kEnter << step(R"({"key":"Delete"})")
          << expectText("Edit3", "") << step(R"({"click":"bsSkinButton1"})") << answer(kQuestion, "yes")
         ;
    const Run fixed = run(steps);
    ASSERT_TRUE(fixed.report.isEmpty()) << fixed.report.toStdString();
    expectPrices({95, 95, 0});
}

// The button of the line's 售價 cell opens the same dialog on the same line, and what it confirms is written.
TEST_F(PriceResetScript, PriceCellButtonOpensTheDialog)
{
    QStringList steps = openedByTheCellButton();
    steps << intoMarketPrice() << typed("120") << step(R"({"click":"bsSkinButton1"})") << answer(kQuestion, "yes");
    const Run r = run(steps);
    ASSERT_TRUE(r.report.isEmpty()) << r.report.toStdString();
    expectPrices({120, 120, 120});
}

// A database error while the prices are written is shown, and the dialog stays open with nothing written: the
// clerk may try again or give up.
TEST_F(PriceResetScript, DatabaseErrorKeepsTheDialogOpenAndWritesNothing)
{
    {
        Db db;
        db.execute(QStringLiteral("CREATE EXCEPTION PRICES_LOCKED 'prices are locked for the stock count';"));
        db.execute(QStringLiteral(
            "CREATE TRIGGER PRODUCT_PRICES_LOCKED FOR PRODUCT BEFORE UPDATE AS BEGIN EXCEPTION PRICES_LOCKED; END"));
    }
    QStringList steps = openedOnALine();
    steps << intoMarketPrice() << typed("120") << step(R"({"click":"bsSkinButton1"})") << answer(kQuestion, "yes")
          << step(R"({"message":"*","answer":"ok"})") << kDialogOpen << expectText("Edit1", "120")
          << step(R"({"click":"bsSkinButton2"})");
    const Run r = run(steps);
    ASSERT_TRUE(r.report.isEmpty()) << r.report.toStdString();
    ASSERT_EQ(r.messages.size(), 2);
    EXPECT_TRUE(r.messages[1].contains(QStringLiteral("prices are locked for the stock count")))
        << r.messages[1].toStdString();
    expectUntouched();
}

// The product's boxes are shown, not typed into: the dialog opens on the market price, its text selected, and Esc
// there moves back in the tab order past them (to "放棄", the last control); Tab comes round to the first price.
TEST_F(PriceResetScript, OpensOnTheFirstPrice)
{
    QStringList steps = openedOnALine();
    steps << step(R"({"expect":{"widget":"Edit1","property":{"focus":true,"selectedText":"100"}}})") << typed("120")
          << expectText("Edit3", "120") << step(R"({"key":"Esc"})")
          << step(R"({"expect":{"widget":"bsSkinButton2","property":{"focus":true}}})") << kTab
          << step(R"({"expect":{"widget":"Edit1","property":{"focus":true}}})")
          << step(R"({"click":"bsSkinButton2"})");
    const Run r = run(steps);
    ASSERT_TRUE(r.report.isEmpty()) << r.report.toStdString();
    expectUntouched();
}
