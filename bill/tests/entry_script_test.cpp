// Keyboard-first entry and what the bill window shows, through the host stand-in's scripted driver on demo data.
#include "support/HostFolder.h"
#include "support/HostRun.h"

#include "data/FirebirdEnv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString hostFolder()
{
    return QStringLiteral(ORVANE_BINARY_DIR "/bill/tests/entry-host");
}

QString output(const hosttest::HostRun& r)
{
    return QString::fromUtf8(r.rawOutput);
}

QJsonObject stepReport(const hosttest::HostRun& r, int step)
{
    for (const QJsonObject& s : r.steps)
        if (s.value(QStringLiteral("step")).toInt() == step)
            return s;
    return {};
}

QStringList repeated(const QString& step, int times)
{
    QStringList steps;
    for (int i = 0; i < times; ++i)
        steps << step;
    return steps;
}

const QString kEnter = QStringLiteral(R"({"key":"Enter"})");
const QString kTab = QStringLiteral(R"({"key":"Tab"})");
// From the sales order box, where Enter leaves the customer, the Tab key reaches the line grid after the rest of
// the header.
const QStringList kTabsToGrid = repeated(kTab, 11);

class EntryScript : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(hosttest::makeHostFolder(hostFolder(), QStringLiteral("demo")));
        ASSERT_NO_FATAL_FAILURE(hosttest::keepPristineDatabase(hostFolder()));
        data::prepareFirebirdEnvironment(hostFolder());
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(hosttest::restoreDatabase(hostFolder()));
        QFile::remove(QDir(hostFolder()).filePath(QStringLiteral("Search.ini")));
    }

    // Every script starts once the window is up, so that keys reach it, and ends by closing it. Scripts about other
// things than the focus after F5 put it on the customer themselves.
    static hosttest::HostRun run(const QStringList& steps)
    {
        QStringList script{QStringLiteral(R"({"expect":{"widget":"FormOrvane","title":"銷售配送單據維護"}})")};
        script << steps << QStringLiteral(R"({"close":true})");
        return hosttest::runHost(hostFolder(), script);
    }

    static void expectPassed(const hosttest::HostRun& r) { EXPECT_EQ(r.exitCode, 0) << output(r).toStdString(); }
};

class Db : public hosttest::HostDatabase {
public:
    Db() : hosttest::HostDatabase(hostFolder()) {}
};

} // namespace

// F5, a customer, three lines with codes and quantities, one unit change and F8, by keys alone: the focus starts on
// the customer, Enter walks the typing columns and on to a new line's code, Down opens a line at its code, F4 opens
// the unit menu and its keys choose a unit.
TEST_F(EntryScript, KeyboardOnlyBillIsStored)
{
    QStringList steps{QStringLiteral(R"({"key":"F5"})"), QStringLiteral(R"({"type":"C001"})"), kEnter};
    steps << kTabsToGrid;
    // Line 1: after the code Enter goes to the quantity, then through the typing columns to line 2's code.
    steps << QStringLiteral(R"({"type":"A0001"})") << kEnter << QStringLiteral(R"({"type":"3"})") << kEnter;
    steps << repeated(kEnter, 6);
    // Line 2, then Down from its price opens line 3 at its code.
    steps << QStringLiteral(R"({"type":"A0004"})") << kEnter << QStringLiteral(R"({"type":"2"})") << kEnter
          << QStringLiteral(R"({"key":"Down"})");
    steps << QStringLiteral(R"({"type":"A0005"})") << kEnter << QStringLiteral(R"({"type":"4"})") << kEnter;
    // Back to line 1's unit (left of the price the cursor stands in): F4 opens its menu, the second unit is chosen.
    steps << QStringLiteral(R"({"key":"Up"})") << QStringLiteral(R"({"key":"Up"})")
          << QStringLiteral(R"({"key":"Left"})") << QStringLiteral(R"({"key":"F4"})")
          << QStringLiteral(R"({"expect":{"widget":"PopupUnit","visible":true}})")
          << QStringLiteral(R"({"key":"Down"})") << QStringLiteral(R"({"key":"Down"})") << kEnter
          << QStringLiteral(R"({"expect":{"cell":{"grid":"bsSkinDBGrid1","row":0,"field":"V_UNIT"},"text":"打"}})")
          << QStringLiteral(R"({"key":"F8"})")
          << QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})");
    const hosttest::HostRun r = run(steps);
    expectPassed(r);

    Db db;
    const QString number =
        db.scalar(QStringLiteral("SELECT MAX(MASTERBILLID) FROM ADMINISTER_MASTER WHERE CUST_ID = 'C001'")).toString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER")).toInt(), 7);
    struct Line {
        const char* product;
        double qty;
        const char* unit;   // nullptr: whatever the product's resolution chose
    } lines[] = {{"A0001", 3, "打"}, {"A0004", 2, nullptr}, {"A0005", 4, nullptr}};
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_SUB WHERE MASTERBILLID = :ID"), number).toInt(), 3);
    for (const Line& l : lines) {
        SCOPED_TRACE(l.product);
        const QString where =
            QStringLiteral(" FROM ADMINISTER_SUB WHERE MASTERBILLID = :ID AND PROD_ID = '%1'").arg(QString::fromLatin1(l.product));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT V_QTY") + where, number).toDouble(), l.qty);
        if (l.unit) {
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT V_UNIT") + where, number).toString(), QString::fromUtf8(l.unit));
        }
    }
}

// A new bill and a copied one both take the customer code typed at once.
TEST_F(EntryScript, NewAndCopiedBillsStartOnTheCustomer)
{
    const hosttest::HostRun r = run({
        QStringLiteral(R"({"key":"F5"})"),
        QStringLiteral(R"({"expect":{"widget":"wwDBLookupCombo1","property":{"focus":true}}})"),
        QStringLiteral(R"({"type":"C002"})"), kEnter,
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit4","text":"信義百貨股份有限公司"}})"),
        QStringLiteral(R"({"key":"F9"})"), QStringLiteral(R"({"message":"資料尚未存檔，確定要放棄修改嗎?","answer":"yes"})"),
        QStringLiteral(R"({"click":"bsSkinButton2"})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit1","text":"WAIT"}})"),
        // The copied code is selected: typing replaces it.
        QStringLiteral(R"({"type":"C005"})"), kEnter,
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit4","text":"板橋文具行"}})"),
        QStringLiteral(R"({"key":"F9"})"), QStringLiteral(R"({"message":"資料尚未存檔，確定要放棄修改嗎?","answer":"yes"})"),
    });
    expectPassed(r);
}

// A refused customer code or cell keeps the typed text selected with the focus, and keys typed while the refusal is
// shown go to the box, not to the window behind it (F9 would cancel the bill, F8 save it).
TEST_F(EntryScript, RefusedTextStaysSelectedAndKeysStayWithTheBox)
{
    QStringList steps{
        QStringLiteral(R"({"key":"F5"})"), QStringLiteral(R"({"focus":"wwDBLookupCombo1"})"), QStringLiteral(R"({"type":"Z999"})"), kEnter,
        QStringLiteral(R"({"key":"F9"})"), QStringLiteral(R"({"type":"7"})"),
        QStringLiteral(R"({"message":"客戶代號輸入錯誤..!","answer":"ok"})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料新增狀態..."}})"),
        QStringLiteral(R"({"expect":{"widget":"wwDBLookupCombo1","text":"Z999"}})"),
        QStringLiteral(R"({"type":"C001"})"), kEnter,
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit4","text":"大安商行"}})"),
    };
    steps << kTabsToGrid;
    steps << QStringLiteral(R"({"type":"A0001"})") << kEnter << QStringLiteral(R"({"type":"1..2"})") << kEnter
          << QStringLiteral(R"({"key":"F8"})") << QStringLiteral(R"({"type":"5"})")
          << QStringLiteral(R"({"message":"'1..2' is not a valid floating point value","answer":"ok"})")
          << QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料新增狀態..."}})")
          << QStringLiteral(R"({"expect":{"widget":"gridEditor","text":"1..2"}})")
          << QStringLiteral(R"({"type":"3"})") << kEnter
          << QStringLiteral(R"({"expect":{"cell":{"grid":"bsSkinDBGrid1","row":0,"field":"V_QTY"},"text":"3.00"}})")
          << QStringLiteral(R"({"key":"F9"})") << QStringLiteral(R"({"message":"資料尚未存檔，確定要放棄修改嗎?","answer":"yes"})");
    const hosttest::HostRun r = run(steps);
    expectPassed(r);
    Db db;
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER")).toInt(), 6);
}

// Each cell button opens by F4 or Alt+Down as a combo box does, and its tool tip says so.
TEST_F(EntryScript, CellButtonsOpenByKeyNamedInTheirToolTip)
{
    QStringList steps{QStringLiteral(R"({"key":"F5"})"), QStringLiteral(R"({"focus":"wwDBLookupCombo1"})"), QStringLiteral(R"({"type":"C001"})"), kEnter};
    steps << kTabsToGrid;
    steps << QStringLiteral(R"({"type":"A0001"})") << kEnter
          << QStringLiteral(R"({"hover":{"grid":"bsSkinDBGrid1","row":0,"field":"V_UNIT"}})")
          << QStringLiteral(R"js({"expect":{"tooltip":"單位選單 (F4 或 Alt+↓)"}})js")
          << QStringLiteral(R"({"hover":{"grid":"bsSkinDBGrid1","row":0,"field":"TEMPPRODID"}})")
          << QStringLiteral(R"js({"expect":{"tooltip":"商品查詢選單 (F4 或 Alt+↓)"}})js")
          << QStringLiteral(R"({"key":"Right"})") << QStringLiteral(R"({"key":"Alt+Down"})")
          << QStringLiteral(R"({"expect":{"widget":"PopupUnit","visible":true}})")
          << QStringLiteral(R"({"key":"Esc"})")
          << QStringLiteral(R"({"expect":{"widget":"PopupUnit","visible":false}})")
          << QStringLiteral(R"({"key":"Left"})") << QStringLiteral(R"({"key":"Left"})")
          << QStringLiteral(R"({"key":"Left"})") << QStringLiteral(R"({"key":"F4"})")
          << QStringLiteral(R"({"expect":{"widget":"bsSkinPopupMenuCode","visible":true}})")
          << QStringLiteral(R"({"key":"Esc"})") << QStringLiteral(R"({"key":"F9"})") << QStringLiteral(R"({"message":"資料尚未存檔，確定要放棄修改嗎?","answer":"yes"})");
    const hosttest::HostRun r = run(steps);
    expectPassed(r);
}

// Numbers right-aligned, the widest amount shown whole beside the cell buttons, boxes read from their start, the
// received amount with its separators and the account date labelled.
TEST_F(EntryScript, GridAndBoxesShowTheirValues)
{
    QStringList steps{QStringLiteral(R"({"key":"F5"})"), QStringLiteral(R"({"focus":"wwDBLookupCombo1"})"), QStringLiteral(R"({"type":"C002"})"), kEnter,
                      QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit6","text":"信義百貨股份有限公司","property":{"cursorPosition":0}}})"),
                      QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit4","property":{"cursorPosition":0}}})")};
    steps << kTabsToGrid;
    steps << QStringLiteral(R"({"type":"A0001"})") << kEnter << QStringLiteral(R"({"type":"1"})") << kEnter
          << QStringLiteral(R"({"type":"9999999.99"})") << kEnter << QStringLiteral(R"({"type":"100"})") << kEnter
          << QStringLiteral(R"({"expect":{"cell":{"grid":"bsSkinDBGrid1","row":0,"field":"AMT"},"text":"9,999,999.99"}})")
          << QStringLiteral(R"({"expect":{"widget":"bsSkinDBGrid1","property":{"clippedColumns":[],"rightAlignedColumns":)"
                            R"(["RECID","V_QTY","B_PRICE","U_DIS","V_PRICE","AMT","V_GIVE_QTY","SALE_PRICE","DISCOUNT"]}}})")
          << QStringLiteral(R"({"focus":"bsSkinDBEdit12"})") << QStringLiteral(R"({"type":"12345"})") << kEnter
          << QStringLiteral(R"({"focus":"bsSkinDBMemo1"})")
          << QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit12","text":"12,345.00"}})")
          << QStringLiteral(R"({"expect":{"widget":"LabelAccDate","text":"帳款日期"}})")
          << QStringLiteral(R"({"key":"F9"})") << QStringLiteral(R"({"message":"資料尚未存檔，確定要放棄修改嗎?","answer":"yes"})");
    const hosttest::HostRun r = run(steps);
    expectPassed(r);
}

// The customer and salesperson lists drop down as titled tables; a stopped customer is marked.
TEST_F(EntryScript, LookupListsHaveTitlesAndMarkStoppedCustomers)
{
    const hosttest::HostRun r = run({
        QStringLiteral(R"({"key":"F5"})"),
        QStringLiteral(R"({"focus":"wwDBLookupCombo1"})"),
        QStringLiteral(R"({"key":"F4"})"),
        QStringLiteral(R"({"expect":{"widget":"wwDBLookupCombo1List","visible":true}})"),
        QStringLiteral(R"({"expect":{"cell":{"grid":"wwDBLookupCombo1List","row":3,"field":"客戶編號"},"text":"C004"}})"),
        QStringLiteral(R"({"expect":{"cell":{"grid":"wwDBLookupCombo1List","row":3,"field":"客戶名稱"},"text":"中和小吃店"}})"),
        QStringLiteral(R"({"expect":{"cell":{"grid":"wwDBLookupCombo1List","row":3,"field":"停止往來"},"text":"是"}})"),
        QStringLiteral(R"({"expect":{"cell":{"grid":"wwDBLookupCombo1List","row":0,"field":"停止往來"},"text":""}})"),
        QStringLiteral(R"({"key":"Esc"})"),
        QStringLiteral(R"({"focus":"wwDBLookupCombo3"})"),
        QStringLiteral(R"({"key":"F4"})"),
        QStringLiteral(R"({"expect":{"cell":{"grid":"wwDBLookupCombo3List","row":0,"field":"人員代號"},"text":"E01"}})"),
        QStringLiteral(R"({"expect":{"cell":{"grid":"wwDBLookupCombo3List","row":0,"field":"人員姓名"},"text":"陳美玲"}})"),
        QStringLiteral(R"({"key":"Esc"})"),
        QStringLiteral(R"({"key":"F9"})"),
    });
    expectPassed(r);
}

// The product dialog shows 商品編號, 商品名稱, 規格, 單位 and 定價 first, and its numbers right-aligned.
TEST_F(EntryScript, ProductDialogShowsNameAndPriceFirst)
{
    // Each probe fails on purpose and reports the grid's property.
    const auto probe = [](const char* property) {
        QStringList steps{QStringLiteral(R"({"key":"F5"})"), QStringLiteral(R"({"focus":"wwDBLookupCombo1"})"), QStringLiteral(R"({"type":"C001"})"), kEnter};
        steps << kTabsToGrid;
        steps << QStringLiteral(R"({"key":"F4"})") << QStringLiteral(R"({"menu":"MenuItem1"})")
              << QStringLiteral(R"({"expect":{"widget":"DBGrid1","property":{"%1":"probe"}}})").arg(QLatin1String(property));
        const hosttest::HostRun r = run(steps);
        QStringList values;
        for (const QJsonValue& v : stepReport(r, 1 + int(steps.size())).value(QStringLiteral("actual")).toArray())
            values << v.toString();
        EXPECT_FALSE(values.isEmpty()) << output(r).toStdString();
        return values;
    };
    const QStringList shown = probe("shownColumns");
    EXPECT_EQ(shown.mid(0, 5), (QStringList{QStringLiteral("PROD_ID"), QStringLiteral("PROD_NAME"),
                                            QStringLiteral("PROD_SCALE"), QStringLiteral("UNITNAME"),
                                            QStringLiteral("SALE_PRICE")}));
    const QStringList right = probe("rightAlignedColumns");
    EXPECT_TRUE(right.contains(QStringLiteral("SALE_PRICE"))) << right.join(u' ').toStdString();
    EXPECT_TRUE(right.contains(QStringLiteral("PACK1_QTY"))) << right.join(u' ').toStdString();
    EXPECT_FALSE(right.contains(QStringLiteral("PROD_NAME")));
    EXPECT_FALSE(right.contains(QStringLiteral("PROD_ID")));
}

// Every question deletes: its buttons speak Chinese, No is the default, and Enter keeps the line and the bill.
TEST_F(EntryScript, QuestionsAnswerNoOnEnterInChinese)
{
    const hosttest::HostRun r = run({
        QStringLiteral(R"({"key":"F7"})"),
        QStringLiteral(R"({"cell":{"grid":"bsSkinDBGrid1","row":0,"field":"TEMPPRODID"}})"),
        QStringLiteral(R"({"menu":"N2"})"),
        kEnter,
        QStringLiteral(R"({"menu":"N2"})"),
        QStringLiteral(R"({"message":"確定刪除該筆資料.  Exit now?","answer":"no"})"),
        QStringLiteral(R"({"key":"F9"})"),
        QStringLiteral(R"({"focus":"bsSkinDBDateEdit1"})"),
        QStringLiteral(R"({"key":"F6"})"),
        kEnter,
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit1","text":"202506020001"}})"),
    });
    expectPassed(r);
    const QJsonObject answered = stepReport(r, 7);
    EXPECT_EQ(answered.value(QStringLiteral("buttons")).toArray(), (QJsonArray{QStringLiteral("是(&Y)"), QStringLiteral("否(&N)")}))
        << output(r).toStdString();
    EXPECT_EQ(answered.value(QStringLiteral("default")).toString(), QStringLiteral("否(&N)"));
    Db db;
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_SUB WHERE MASTERBILLID = '202506020001'")).toInt(), 3);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER")).toInt(), 6);
}

// On a common screen the grid takes the height it needs for twenty lines; a user's column widths come back, and
// only widths that differ from the layout's are kept.
TEST_F(EntryScript, GridFillsTheScreenAndKeepsTheUsersWidths)
{
    QTemporaryDir config;
    const QString screens = config.filePath(QStringLiteral("screens.json"));
    QFile file(screens);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"screens":[{"name":"main","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,"dpr":1}]})");
    file.close();
    const QString ini = QDir(hostFolder()).filePath(QStringLiteral("Search.ini"));
    {
        QSettings remembered(ini, QSettings::IniFormat);
        remembered.setValue(QStringLiteral("SAL_GRID_U01/PROD_NAME"), QStringLiteral("250"));
        remembered.setValue(QStringLiteral("SAL_PROD/Combo"), QStringLiteral("1"));
    }
    const hosttest::HostRun r = hosttest::runHost(
        hostFolder(),
        {QStringLiteral(R"({"expect":{"widget":"bsSkinDBGrid1","property":{"visibleRows":20}}})"),
         QStringLiteral(R"({"expect":{"widget":"bsSkinDBGrid1","property":{"columnWidths":"probe"}}})")},
        {}, QStringLiteral("offscreen:configfile=") + screens);
    const QJsonArray widths = stepReport(r, 2).value(QStringLiteral("actual")).toArray();
    EXPECT_TRUE(stepReport(r, 1).value(QStringLiteral("ok")).toBool()) << output(r).toStdString();
    EXPECT_TRUE(widths.contains(QStringLiteral("PROD_NAME=250"))) << output(r).toStdString();
    const QSettings after(ini, QSettings::IniFormat);
    EXPECT_EQ(after.value(QStringLiteral("SAL_GRID_U01/PROD_NAME")).toString(), QStringLiteral("250"));
    EXPECT_FALSE(after.contains(QStringLiteral("SAL_GRID_U01/V_QTY")));
    EXPECT_EQ(after.value(QStringLiteral("SAL_PROD/Combo")).toString(), QStringLiteral("1"));
}

// Esc with a cell editor open gives back that cell only; Esc on a line that holds typing asks before the line goes
// (No is the default and keeps it); F9 on a bill that holds typing asks too, and the title is marked meanwhile.
TEST_F(EntryScript, EscAndF9AskBeforeTypingIsLost)
{
    const QString keepLine = QStringLiteral(R"({"message":"放棄這筆明細的輸入?","answer":"no"})");
    const QString dropLine = QStringLiteral(R"({"message":"放棄這筆明細的輸入?","answer":"yes"})");
    const QString line2 = QStringLiteral(R"({"expect":{"cell":{"grid":"bsSkinDBGrid1","row":1,"field":"%1"},"text":"%2"}})");
    QStringList steps{QStringLiteral(R"({"key":"F5"})"), QStringLiteral(R"({"type":"C005"})"), kEnter,
                      QStringLiteral(R"({"key":"F12"})"),
                      QStringLiteral(R"({"type":"A0001"})"), kEnter, QStringLiteral(R"({"type":"3"})"), kEnter,
                      QStringLiteral(R"({"key":"Down"})"),
                      QStringLiteral(R"({"type":"A0003"})"), kEnter, QStringLiteral(R"({"type":"2"})"), kEnter,
                      QStringLiteral(R"({"key":"Esc"})"), keepLine, line2.arg(QStringLiteral("TEMPPRODID"), QStringLiteral("A0003")),
                      // In an open editor Esc gives back the cell's value and asks nothing.
                      QStringLiteral(R"({"type":"77"})"), QStringLiteral(R"({"key":"Esc"})"),
                      line2.arg(QStringLiteral("B_PRICE"), QStringLiteral("18")),
                      line2.arg(QStringLiteral("V_QTY"), QStringLiteral("2.00")),
                      QStringLiteral(R"({"expect":{"widget":"FormOrvane","title":"銷售配送單據維護 *"}})"),
                      QStringLiteral(R"({"key":"Esc"})"), dropLine, QStringLiteral(R"({"dump":"CDS_SaleSub"})"),
                      // F9 asks; No keeps the bill being entered, Yes gives it up.
                      QStringLiteral(R"({"key":"F9"})"),
                      QStringLiteral(R"({"message":"資料尚未存檔，確定要放棄修改嗎?","answer":"no"})"),
                      QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料新增狀態..."}})"),
                      QStringLiteral(R"({"expect":{"widget":"wwDBLookupCombo1","text":"C005"}})"),
                      QStringLiteral(R"({"key":"F9"})"),
                      QStringLiteral(R"({"message":"資料尚未存檔，確定要放棄修改嗎?","answer":"yes"})"),
                      QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})"),
                      QStringLiteral(R"({"expect":{"widget":"FormOrvane","title":"銷售配送單據維護"}})"),
                      // A new bill nobody typed into is given up at once.
                      QStringLiteral(R"({"key":"F5"})"), QStringLiteral(R"({"key":"F9"})"),
                      QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})")};
    const hosttest::HostRun r = run(steps);
    expectPassed(r);
    const QJsonObject asked = stepReport(r, 16);
    EXPECT_EQ(asked.value(QStringLiteral("default")).toString(), QStringLiteral("否(&N)")) << output(r).toStdString();
    QJsonObject dump;
    for (const QJsonObject& s : r.steps)
        if (s.contains(QStringLiteral("dump")))
            dump = s.value(QStringLiteral("dump")).toObject();
    EXPECT_EQ(dump.value(QStringLiteral("rows")).toArray().size(), 1) << output(r).toStdString();
    Db db;
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER")).toInt(), 6);
}

// The lines by keyboard: F12 from the header (named in the header's tool tip), Insert and Ctrl+Delete, the line
// menu on Menu and Shift+F10, Home to the code; a key typed where no cell takes it goes to an empty code or is
// refused with a beep. After F8 and F6 the status line says what happened.
TEST_F(EntryScript, LinesByKeyboardAndTheStatusLineSaysWhatHappened)
{
    const QString cell = QStringLiteral(R"({"expect":{"cell":{"grid":"bsSkinDBGrid1","row":%1,"field":"TEMPPRODID"},"text":"%2"}})");
    const QString number = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("0001");
    QStringList steps{
        QStringLiteral(R"({"hover":"bsSkinDBEdit1"})"), QStringLiteral(R"({"expect":{"tooltip":"F12: 到明細"}})"),
        // The command bar's tool tips name the keys; Alt+O opens "其他功能".
        QStringLiteral(R"({"hover":"dbSBtnCancel"})"),
        QStringLiteral(R"j({"expect":{"tooltip":"放棄這張單據的修改 (F9, 有輸入時先詢問)"}})j"),
        QStringLiteral(R"({"key":"Alt+O"})"), QStringLiteral(R"({"expect":{"widget":"bsSkinPopupMenu2","visible":true}})"),
        QStringLiteral(R"({"key":"Esc"})"), QStringLiteral(R"({"expect":{"widget":"bsSkinPopupMenu2","visible":false}})"),
        QStringLiteral(R"({"key":"F5"})"), QStringLiteral(R"({"type":"C005"})"), kEnter,
        QStringLiteral(R"({"key":"F12"})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBGrid1","property":{"focus":true}}})"),
        QStringLiteral(R"({"type":"A0001"})"), kEnter, QStringLiteral(R"({"type":"3"})"), kEnter,
        // Insert opens a line before the current one, at its code.
        QStringLiteral(R"({"key":"Insert"})"), QStringLiteral(R"({"type":"A0003"})"), kEnter,
        cell.arg(0).arg(QStringLiteral("A0003")), cell.arg(1).arg(QStringLiteral("A0001")),
        // Ctrl+Delete deletes the current line after the question.
        QStringLiteral(R"({"key":"Ctrl+Delete"})"),
        QStringLiteral(R"({"message":"確定刪除該筆資料.  Exit now?","answer":"yes"})"),
        cell.arg(0).arg(QStringLiteral("A0001")),
        QStringLiteral(R"({"key":"Menu"})"), QStringLiteral(R"({"expect":{"widget":"bsSkinPopupMenu1","visible":true}})"),
        QStringLiteral(R"({"key":"Esc"})"), QStringLiteral(R"({"expect":{"widget":"bsSkinPopupMenu1","visible":false}})"),
        QStringLiteral(R"({"key":"Shift+F10"})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinPopupMenu1","visible":true}})"), QStringLiteral(R"({"key":"Esc"})"),
        // Home goes to the code; Right to the name, which takes no typing: a beep, nothing changes.
        QStringLiteral(R"({"key":"Home"})"), QStringLiteral(R"({"key":"Right"})"), QStringLiteral(R"({"type":"9"})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBGrid1","property":{"refusedKeys":1}}})"),
        cell.arg(0).arg(QStringLiteral("A0001")),
        // On a new line the key goes to its empty code.
        QStringLiteral(R"({"key":"Down"})"), QStringLiteral(R"({"key":"Left"})"), QStringLiteral(R"({"type":"A0005"})"),
        kEnter, cell.arg(1).arg(QStringLiteral("A0005")),
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBGrid1","property":{"refusedKeys":1}}})"),
        QStringLiteral(R"({"expect":{"widget":"FormOrvane","title":"銷售配送單據維護 *"}})"),
        QStringLiteral(R"({"key":"F8"})"),
        QStringLiteral(R"({"expect":{"widget":"StatusMessage","text":"已存檔 %1"}})").arg(number),
        QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})"),
        QStringLiteral(R"({"expect":{"widget":"FormOrvane","title":"銷售配送單據維護"}})"),
        QStringLiteral(R"({"key":"F6"})"),
        QStringLiteral(R"({"message":"確定刪除該筆資料.  Exit now?","answer":"yes"})"),
        QStringLiteral(R"({"expect":{"widget":"StatusMessage","text":"已刪除 %1"}})").arg(number)};
    const hosttest::HostRun r = run(steps);
    expectPassed(r);
    Db db;
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER WHERE MASTERBILLID = :ID"), number).toInt(), 0);
}

// At 1024 x 768 the product name gives way, so that the columns up to the list price are shown whole; the width
// the clerk's screen forced is not kept as the clerk's own.
TEST_F(EntryScript, ListPriceShownWholeAt1024)
{
    QTemporaryDir config;
    const QString screens = config.filePath(QStringLiteral("screens.json"));
    QFile file(screens);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"screens":[{"name":"main","x":0,"y":0,"width":1024,"height":768,"logicalDpi":96,"dpr":1}]})");
    file.close();
    const hosttest::HostRun r = hosttest::runHost(
        hostFolder(), {QStringLiteral(R"({"expect":{"widget":"bsSkinDBGrid1","property":{"columnWidths":"probe"}}})")},
        {}, QStringLiteral("offscreen:configfile=") + screens);
    int upToPrice = 0;
    int name = 0;
    for (const QJsonValue& w : stepReport(r, 1).value(QStringLiteral("actual")).toArray()) {
        const QStringList parts = w.toString().split(u'=');
        ASSERT_EQ(parts.size(), 2) << output(r).toStdString();
        if (parts[0] == QLatin1String("PROD_NAME"))
            name = parts[1].toInt();
        upToPrice += parts[1].toInt();
        if (parts[0] == QLatin1String("SALE_PRICE"))
            break;
    }
    EXPECT_LT(name, 191) << output(r).toStdString();
    // The window's margins, the row numbers, the grid's frame and a vertical scroll bar take about 68 pixels.
    EXPECT_LE(upToPrice + 68, 1024) << output(r).toStdString();
    const QSettings kept(QDir(hostFolder()).filePath(QStringLiteral("Search.ini")), QSettings::IniFormat);
    EXPECT_FALSE(kept.contains(QStringLiteral("SAL_GRID_U01/PROD_NAME")));
}
