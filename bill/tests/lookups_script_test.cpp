// The bill window's look-ups through the scripted driver: the real window, the real search dialogs, a real database.
#include "support/HostFolder.h"
#include "support/HostRun.h"

#include "data/FirebirdEnv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// Each fixture passes its own folder name, so the database and the Search.ini of one never mix
// with those of the other. ORVANE_BINARY_DIR has to be a string literal, because it is joined to
// the rest at compile time.
QString folderPath(const char* name)
{
    return QStringLiteral(ORVANE_BINARY_DIR "/bill/tests/") + QString::fromLatin1(name);
}

using hosttest::outputOf;
using Db = hosttest::HostDatabase;

// Lays out a host folder (scripts/make-host-folder) and keeps a copy of its database to start every test from.
void makeHostFolder(const QString& folder, const QString& data)
{
    // A fatal failure inside the helper returns from here at once, so no copy is kept of a folder
    // that was only half laid out. The macro needs a function returning void, which is why this
    // wrapper returns nothing.
    ASSERT_NO_FATAL_FAILURE(hosttest::makeHostFolder(folder, data));
    ASSERT_NO_FATAL_FAILURE(hosttest::keepPristineDatabase(folder));
}

// Runs before every test, and again in the middle of tests that start the window more than once,
// so that a later run sees neither the bills nor the remembered search of an earlier one.
void restoreHostFolder(const QString& folder)
{
    ASSERT_NO_FATAL_FAILURE(hosttest::restoreDatabase(folder));
    // Every test starts as on a machine where no search has run yet.
    QFile::remove(QDir(folder).filePath(QStringLiteral("Search.ini")));
}

// The first step of every run: when the main form is not up under this title, the script fails
// here and not at some later step that would be harder to read.
const QString kWindowUp = QStringLiteral(R"({"expect":{"widget":"FormOrvane","title":"銷售配送單據維護"}})");

// Runs the window with one JSON object per step. The result carries the exit code, which the tests
// check first, and the step results from which dumpsOf picks the datasets.
hosttest::HostRun runWindow(const QString& folder, const QStringList& steps)
{
    // The run's end closes the window without asking about a bill left half entered.
    QStringList script{kWindowUp};
    script << steps;
    return hosttest::runHost(folder, script);
}

// The dumps of one dataset, in the order the script asked for them.
QList<QJsonObject> dumpsOf(const hosttest::HostRun& r, const char* dataset)
{
    // A step that dumped nothing needs no check of its own: the missing "dump" value turns into an
    // empty object, whose dataset name is empty and matches no name asked for. Callers take the
    // result with value(0), which gives an empty object when the dump is absent, so the test fails
    // on its expectations and not on a bad index.
    QList<QJsonObject> dumps;
    for (const QJsonObject& step : r.steps) {
        const QJsonObject dump = step.value(QStringLiteral("dump")).toObject();
        if (dump.value(QStringLiteral("dataset")).toString() == QLatin1String(dataset))
            dumps << dump;
    }
    return dumps;
}

// A dump without "rows" gives an empty array. A loop over that would pass without checking
// anything, so tests that loop over lines first assert that there are some.
QJsonArray rowsOf(const QJsonObject& dump)
{
    return dump.value(QStringLiteral("rows")).toArray();
}

QJsonObject currentRow(const QJsonObject& dump)
{
    // The dump counts the current row from 1 and the array from 0: "current" 3 is element 2. With
    // "current" 0 or missing the index is -1, for which QJsonArray::at gives an undefined value,
    // and the result is an empty object.
    return rowsOf(dump).at(dump.value(QStringLiteral("current")).toInt() - 1).toObject();
}

// Gives an empty string for a column that is missing, null or not dumped as a string, so comparing
// two such texts can succeed on nothing. Where that matters, check first that one of them is not
// empty.
QString text(const QJsonValue& row, const char* column)
{
    return row.toObject().value(QLatin1String(column)).toString();
}

QString step(const char* json)
{
    // The literals hold Chinese captions and messages, so they are decoded as UTF-8 and not as
    // Latin-1.
    return QString::fromUtf8(json);
}

QString typeStep(const QString& text)
{
    QString escaped = text;
    // Backslashes have to be doubled before the quotes are escaped. a"b becomes a\"b; in the
    // opposite order the backslash just added would be doubled too, giving a\\"b, and the quote
    // would end the JSON string early. Control characters such as line breaks are not escaped, so
    // the text must not contain any.
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return QStringLiteral(R"({"type":"%1"})").arg(escaped);
}

// A new bill for the customer typed in, with the focus then on the line grid.
const QStringList kNewBillFor001{
    step(R"({"key":"F5"})"),
    step(R"({"focus":"wwDBLookupCombo1"})"),
    step(R"({"type":"C001"})"),
    step(R"({"key":"Enter"})"),
    step(R"({"focus":"bsSkinDBGrid1"})"),
};

// The host folder is laid out once for the whole suite, and its database is put back before each
// test. Tests may therefore store bills and leave searches behind, but must not count on what
// another test left.
class LookupScript : public ::testing::Test {
protected:
    static QString folder() { return folderPath("lookups-host"); }

    static void SetUpTestSuite()
    {
        makeHostFolder(folder(), QStringLiteral("demo"));
        data::prepareFirebirdEnvironment(folder());
    }
    void SetUp() override { restoreHostFolder(folder()); }
};

} // namespace

TEST_F(LookupScript, FirstBillSearchFindsNothingThenAPrefixJumpsToTheBill)
{
    // The first search asks for an exact match on the mere beginning of a bill number and finds
    // nothing. The text stays in Edit1, so switching to item 1, the prefix match, and pressing
    // Enter repeats the search with the same text. Next then moves from the first bill found to
    // the second, which is the one confirmed.
    const hosttest::HostRun r = runWindow(folder(), {
        step(R"({"key":"F1"})"),
        // No Search.ini yet: the first column, "完全", no text.
        step(R"({"expect":{"widget":"ComboBox1","text":"單據編號"}})"),
        step(R"({"expect":{"widget":"Edit1","text":""}})"),
        step(R"({"focus":"Edit1"})"),
        step(R"({"type":"2025060"})"),
        step(R"({"key":"Enter"})"),
        step(R"({"message":"找不到該條件資料!","answer":"ok"})"),
        step(R"({"click":"RadioGroup1","item":1})"),
        step(R"({"focus":"Edit1"})"),
        step(R"({"key":"Enter"})"),
        step(R"({"dump":"CDS_Query"})"),
        step(R"({"click":"dbSBtnNext"})"),
        step(R"({"click":"BTCMDOK"})"),
        step(R"({"expect":{"widget":"bsSkinDBEdit1","text":"202506020002"}})"),
        step(R"({"dump":"CDS_SaleSub"})"),
    });
    // Stops here when a step failed: the dumps read below may then be missing, and their failures
    // would only hide the output that tells why.
    ASSERT_EQ(r.exitCode, 0) << outputOf(r);

    const QJsonArray found = rowsOf(dumpsOf(r, "CDS_Query").value(0));
    // All the demo's bills share this prefix, so the search returns the whole list of six.
    EXPECT_EQ(found.size(), 6);
    for (const QJsonValue& bill : found)
        EXPECT_TRUE(text(bill, "MASTERBILLID").startsWith(QLatin1String("2025060")));
    // The window shows the chosen bill with its own lines.
    const QJsonArray lines = rowsOf(dumpsOf(r, "CDS_SaleSub").value(0));
    ASSERT_FALSE(lines.isEmpty());
    for (const QJsonValue& line : lines)
        EXPECT_EQ(text(line, "MASTERBILLID"), QStringLiteral("202506020002"));

    // Read after the run has ended. The dialog keeps the column index, the match mode and the text
    // of the last search: column 0, mode 1 and the text typed for the first attempt.
    QSettings remembered(QDir(folder()).filePath(QStringLiteral("Search.ini")), QSettings::IniFormat);
    EXPECT_EQ(remembered.value(QStringLiteral("SAL_BILL/Combo")).toInt(), 0);
    EXPECT_EQ(remembered.value(QStringLiteral("SAL_BILL/Radio")).toInt(), 1);
    EXPECT_EQ(remembered.value(QStringLiteral("SAL_BILL/Edit")).toString(), QStringLiteral("2025060"));
}

TEST_F(LookupScript, LineSearchByProductJumpsToTheBillHoldingTheLine)
{
    // A0005 is sold on two bills, neither of them the first one the window opens on.
    const hosttest::HostRun r = runWindow(folder(), {
        step(R"({"menu":"N13"})"),
        // The dialog opens on the search text; Shift+Tab goes back to the column chooser.
        step(R"({"expect":{"widget":"Edit1","property":{"focus":true}}})"),
        step(R"({"key":"Backtab"})"),
        step(R"({"key":"Down"})"),
        step(R"({"key":"Down"})"),
        step(R"({"expect":{"widget":"ComboBox1","text":"商品編號"}})"),
        step(R"({"focus":"Edit1"})"),
        step(R"({"type":"A0005"})"),
        step(R"({"key":"Enter"})"),
        step(R"({"dump":"CDS_Query"})"),
        step(R"({"click":"dbSBtnLast"})"),
        step(R"({"click":"BTCMDOK"})"),
        step(R"({"dump":"CDS_SaleMaster"})"),
        step(R"({"dump":"CDS_SaleSub"})"),
    });
    ASSERT_EQ(r.exitCode, 0) << outputOf(r);

    const QJsonArray found = rowsOf(dumpsOf(r, "CDS_Query").value(0));
    ASSERT_EQ(found.size(), 2);
    const QString chosen = text(found.at(1), "MASTERBILLID");
    EXPECT_NE(chosen, text(found.at(0), "MASTERBILLID"));
    EXPECT_EQ(text(currentRow(dumpsOf(r, "CDS_SaleMaster").value(0)), "MASTERBILLID"), chosen);
    const QJsonArray lines = rowsOf(dumpsOf(r, "CDS_SaleSub").value(0));
    ASSERT_FALSE(lines.isEmpty());
    bool holdsProduct = false;
    for (const QJsonValue& line : lines) {
        EXPECT_EQ(text(line, "MASTERBILLID"), chosen);
        holdsProduct = holdsProduct || text(line, "PROD_ID") == QLatin1String("A0005");
    }
    EXPECT_TRUE(holdsProduct);
}

TEST_F(LookupScript, CustomerChosenForANewBillFillsItAsTypingTheCodeDoes)
{
    const QStringList typed{
        step(R"({"key":"F5"})"),
        step(R"({"focus":"wwDBLookupCombo1"})"),
        step(R"({"type":"C002"})"),
        step(R"({"key":"Enter"})"),
        step(R"({"dump":"CDS_SaleMaster"})"),
        step(R"({"focus":"wwDBLookupCombo1"})"),
        step(R"({"key":"F9"})"), step(R"({"message":"資料尚未存檔，確定要放棄修改嗎?","answer":"yes"})"),
    };
    const QStringList chosen{
        step(R"({"key":"F5"})"),
        step(R"({"dblclick":"wwDBLookupCombo1"})"),
        step(R"({"expect":{"widget":"Frmgetdata","title":"資料查詢擷取"}})"),
        step(R"({"expect":{"widget":"ComboBox1","text":"客戶代號"}})"),
        step(R"({"focus":"Edit1"})"),
        step(R"({"type":"C002"})"),
        step(R"({"key":"Enter"})"),
        step(R"({"expect":{"widget":"bsSkinDBEdit4","text":"信義百貨股份有限公司"}})"),
        step(R"({"dump":"CDS_SaleMaster"})"),
        step(R"({"focus":"wwDBLookupCombo1"})"),
        step(R"({"key":"F9"})"), step(R"({"message":"資料尚未存檔，確定要放棄修改嗎?","answer":"yes"})"),
    };
    const hosttest::HostRun byTyping = runWindow(folder(), typed);
    ASSERT_EQ(byTyping.exitCode, 0) << outputOf(byTyping);
    restoreHostFolder(folder());
    const hosttest::HostRun bySearch = runWindow(folder(), chosen);
    ASSERT_EQ(bySearch.exitCode, 0) << outputOf(bySearch);

    const QJsonObject expected = currentRow(dumpsOf(byTyping, "CDS_SaleMaster").value(0));
    const QJsonObject actual = currentRow(dumpsOf(bySearch, "CDS_SaleMaster").value(0));
    EXPECT_EQ(text(actual, "CUST_ID"), QStringLiteral("C002"));
    EXPECT_EQ(actual, expected) << QJsonDocument(actual).toJson().toStdString();
}

TEST_F(LookupScript, ProductsChosenBecomeLinesInTheOrderChosen)
{
    // The dialog opens on the raw materials; the reset lists the goods by code: A0001, A0002, ...
    struct Case {
        int codeType;   // item of the code-type group
        // The codes expected in TEMPPRODID, in the order the products are taken. The code type
        // changes only these: PROD_ID is the same in both cases.
        QStringList typedCodes;
    } cases[] = {
        {3, {QStringLiteral("A0005"), QStringLiteral("A0001"), QStringLiteral("A0003")}},
        {1, {QStringLiteral("B0005"), QStringLiteral("B0001"), QStringLiteral("B0003")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codeType);
        // Both cases run within one test, so the state is put back here for each of them.
        restoreHostFolder(folder());
        // The code type is chosen before the new bill is started.
        QStringList steps{QStringLiteral(R"({"click":"bsSkinRadioGroup1","item":%1})").arg(c.codeType)};
        steps << kNewBillFor001
              << step(R"({"menu":"MenuItem1"})")
              << step(R"x({"expect":{"widget":"FrmgetdataMuti","title":"資料查詢擷取(覆選)"}})x")
              << step(R"({"dump":"CDS_PRODUCT"})")
              << step(R"({"click":"SpeedButton2"})");
        // Rows count from 0 in a list sorted by code, so 4, 0, 2 are A0005, A0001, A0003. The
        // order is deliberately not ascending: lines sorted by code would fail the test.
        for (int row : {4, 0, 2})
            steps << QStringLiteral(R"({"cell":{"grid":"DBGrid1","row":%1,"field":"商品編號"}})").arg(row)
                  << step(R"({"key":"Enter"})");
        steps << step(R"({"expect":{"widget":"Label2","text":"3"}})")
              << step(R"({"key":"F3"})")
              << step(R"({"dump":"CDS_SaleSub"})");
        const hosttest::HostRun r = runWindow(folder(), steps);
        ASSERT_EQ(r.exitCode, 0) << outputOf(r);

        // This dump was taken before SpeedButton2 was clicked, so it shows the list as the dialog
        // opened, with raw materials only.
        for (const QJsonValue& product : rowsOf(dumpsOf(r, "CDS_PRODUCT").value(0)))
            EXPECT_EQ(text(product, "FLAG"), QStringLiteral("原料"));
        const QJsonObject lines = dumpsOf(r, "CDS_SaleSub").value(0);
        const QJsonArray rows = rowsOf(lines);
        ASSERT_EQ(rows.size(), 3);
        const QStringList products{QStringLiteral("A0005"), QStringLiteral("A0001"), QStringLiteral("A0003")};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(text(rows.at(i), "TEMPPRODID"), c.typedCodes[i]);
            EXPECT_EQ(text(rows.at(i), "PROD_ID"), products[i]);
        }
        // The third line is still being entered, ready for its quantity.
        EXPECT_EQ(lines.value(QStringLiteral("state")).toString(), QStringLiteral("insert"));
        // Counted from 1, so 3 is the last of the three lines.
        EXPECT_EQ(lines.value(QStringLiteral("current")).toInt(), 3);
    }
}

// Each double click on a product row takes it, as each of a user's double clicks does: twice on the same row, two lines.
TEST_F(LookupScript, EveryDoubleClickOnAProductRowTakesIt)
{
    QStringList steps = kNewBillFor001;
    steps << step(R"({"menu":"MenuItem1"})")
          << step(R"({"click":"SpeedButton2"})")
          << step(R"({"dblclick":"DBGrid1"})")
          << step(R"({"expect":{"widget":"Label2","text":"1"}})")
          << step(R"({"dblclick":"DBGrid1"})")
          << step(R"({"expect":{"widget":"Label2","text":"2"}})")
          << step(R"({"key":"F3"})")
          << step(R"({"dump":"CDS_SaleSub"})");
    const hosttest::HostRun r = runWindow(folder(), steps);
    ASSERT_EQ(r.exitCode, 0) << outputOf(r);
    const QJsonArray rows = rowsOf(dumpsOf(r, "CDS_SaleSub").value(0));
    // Two lines, not one line for both picks of the same product.
    ASSERT_EQ(rows.size(), 2);
    // Checked before the comparison, because two empty product codes would also be equal.
    EXPECT_FALSE(text(rows.at(0), "PROD_ID").isEmpty());
    EXPECT_EQ(text(rows.at(1), "PROD_ID"), text(rows.at(0), "PROD_ID"));
}

// Tolmex.dat with sales barcodes as the product code of a line, put back as it was afterwards.
class SalesBarcodeCodes {
public:
    explicit SalesBarcodeCodes(const QString& folder) : m_path(QDir(folder).filePath(QStringLiteral("Tolmex.dat")))
    {
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly))
            m_original = file.readAll();
        // QByteArray::replace changes the array it is called on, so it works on a copy. m_original
        // has to keep the bytes as read, since the destructor writes them back.
        write(QByteArray(m_original).replace("PROD_CODE=\"0\"", "PROD_CODE=\"1\""));
    }
    // Also runs when a failed ASSERT leaves the test early, so the tests that follow find the
    // setting as it was.
    ~SalesBarcodeCodes() { write(m_original); }

private:
    void write(const QByteArray& content)
    {
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(content);
    }

    QString m_path;
    // Kept as raw bytes, so the file goes back unchanged whatever its encoding.
    QByteArray m_original;
};

TEST_F(LookupScript, SalesBarcodeStartsTheFirstLineOfANewBill)
{
    const SalesBarcodeCodes codes(folder());
    QStringList steps = kNewBillFor001;
    steps << step(R"({"menu":"MenuItem2"})")
          << step(R"({"expect":{"widget":"ComboBox1","text":"主商品代號"}})")
          << step(R"({"key":"Backtab"})")
          << step(R"({"key":"Down"})")
          << step(R"({"expect":{"widget":"ComboBox1","text":"銷售條碼"}})")
          << step(R"({"focus":"Edit1"})")
          << step(R"({"type":"2000000000039"})")
          // One row found: Enter takes it.
          << step(R"({"key":"Enter"})")
          << step(R"({"dump":"CDS_SaleSub"})");
    const hosttest::HostRun r = runWindow(folder(), steps);
    ASSERT_EQ(r.exitCode, 0) << outputOf(r);
    const QJsonArray rows = rowsOf(dumpsOf(r, "CDS_SaleSub").value(0));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(text(rows.at(0), "TEMPPRODID"), QStringLiteral("2000000000039"));
    EXPECT_EQ(text(rows.at(0), "PROD_ID"), QStringLiteral("A0005"));
}

TEST_F(LookupScript, ProjectGoesOnlyIntoABillBeingEntered)
{
    const hosttest::HostRun r = runWindow(folder(), {
        // A browsed bill refuses the chosen project.
        step(R"({"menu":"bsSkinDBEdit13_button"})"),
        step(R"({"focus":"Edit1"})"),
        step(R"({"type":"PJ003"})"),
        step(R"({"key":"Enter"})"),
        step(R"({"message":"CDS_SaleMaster: Dataset not in edit or insert mode","answer":"ok"})"),
        step(R"({"expect":{"widget":"bsSkinDBEdit13","text":""}})"),
        // Confirming before any search takes the project at the list's cursor.
        step(R"({"focus":"wwDBLookupCombo1"})"),
        step(R"({"key":"F5"})"),
        step(R"({"menu":"bsSkinDBEdit13_button"})"),
        step(R"({"expect":{"widget":"ComboBox1","text":"專案代號"}})"),
        step(R"({"click":"BTCMDOK"})"),
        step(R"({"expect":{"widget":"bsSkinDBEdit13","text":"PJ001"}})"),
        step(R"({"focus":"wwDBLookupCombo1"})"),
        step(R"({"key":"F9"})"), step(R"({"message":"資料尚未存檔，確定要放棄修改嗎?","answer":"yes"})"),
    });
    EXPECT_EQ(r.exitCode, 0) << outputOf(r);
}

TEST_F(LookupScript, SearchTextIsMatchedAsTextNeverAsStatement)
{
    // Match modes: 0 "完全", 1 "字首", 2 "其中有". Found: the rows listed, 0 for "找不到該條件資料!".
    struct Case {
        // The quotes and semicolons would end or extend the statement if the text were pasted into
        // it. Matched as plain text, they are simply found in no bill number.
        const char* text;
        int mode;
        int found;
    } cases[] = {
        {"x' OR '1'='1", 0, 0},
        {"1'; DELETE FROM X--", 2, 0},
        {"2' UNION SELECT 1--", 1, 0},
        {"2025060_000", 1, 6},   // "_" keeps its LIKE meaning: any one character
        {"%0001", 0, 4},         // so does "%"
        {"20250605;", 1, 0},
    };
    QStringList steps{step(R"({"key":"F1"})")};
    for (const Case& c : cases) {
        steps << step(R"({"click":"SpeedButton2"})")
              << QStringLiteral(R"({"click":"RadioGroup1","item":%1})").arg(c.mode)
              << step(R"({"focus":"Edit1"})") << typeStep(QString::fromUtf8(c.text)) << step(R"({"key":"Enter"})");
        // A search that finds nothing brings up a message that the script has to answer before it
        // can go on; one that finds rows has none, and its list is dumped instead.
        if (c.found == 0)
            steps << step(R"({"message":"找不到該條件資料!","answer":"ok"})");
        else
            steps << step(R"({"dump":"CDS_Query"})");
    }
    steps << step(R"({"click":"BDCMDNOT"})");
    const hosttest::HostRun r = runWindow(folder(), steps);
    ASSERT_EQ(r.exitCode, 0) << outputOf(r);

    const QList<QJsonObject> results = dumpsOf(r, "CDS_Query");
    // Counts dumps, not cases, because only cases with rows have one: the fourth case reads dump 0
    // and the fifth dump 1. Every case that expects rows must advance it, or later cases would be
    // compared with the wrong list.
    int next = 0;
    for (const Case& c : cases) {
        if (c.found == 0)
            continue;
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rowsOf(results.value(next++)).size(), c.found);
    }
    // Opened after the run to see that the searches left all six of the demo's bills in place.
    Db db(folder());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER")).toInt(), 6);
}

namespace {

// A bill list far longer than one packet of the window's list.
class LongBillList : public ::testing::Test {
protected:
    static QString folder() { return folderPath("packets-host"); }
    // Handed to the folder set-up as the data to create, in place of "demo", and used by the tests
    // as the total they compare with. It must stay above 2000, as one test looks up the 2000th
    // bill.
    static constexpr int kBills = 3000;

    static void SetUpTestSuite()
    {
        makeHostFolder(folder(), QString::number(kBills));
        data::prepareFirebirdEnvironment(folder());
    }
    void SetUp() override { restoreHostFolder(folder()); }
};

} // namespace

TEST_F(LongBillList, OpensOnItsFirstRowsAndStillReachesEveryBill)
{
    QString lastBill, farBill;
    {
        Db db(folder());
        lastBill = db.scalar(QStringLiteral("SELECT MAX(MASTERBILLID) FROM ADMINISTER_MASTER")).toString();
        farBill = db.scalar(QStringLiteral("SELECT MASTERBILLID FROM ADMINISTER_MASTER ORDER BY MASTERBILLID "
                                           "ROWS 2000 TO 2000")).toString();
    }
    const hosttest::HostRun r = runWindow(folder(), {
        step(R"({"dump":"CDS_SaleMaster"})"),
        // The search finds a bill far beyond the rows read so far and the window moves there.
        step(R"({"key":"F1"})"),
        step(R"({"focus":"Edit1"})"),
        typeStep(farBill),
        step(R"({"key":"Enter"})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit1","text":"%1"}})").arg(farBill),
        // A re-read keeps the window on that bill.
        step(R"({"click":"dbSBtnRefresh"})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit1","text":"%1"}})").arg(farBill),
        step(R"({"click":"dbSBtnLast"})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit1","text":"%1"}})").arg(lastBill),
    });
    ASSERT_EQ(r.exitCode, 0) << outputOf(r);
    EXPECT_LT(rowsOf(dumpsOf(r, "CDS_SaleMaster").value(0)).size(), kBills);
}

TEST_F(LongBillList, NewBillStoredWhileTheListIsPartlyReadIsListedOnce)
{
    QStringList steps = kNewBillFor001;
    // The new-bill steps end with the focus on the line grid, so the product code is typed
    // straight into the first line. The status text expected after F8 shows that the window is
    // back to viewing before it moves to the last bill.
    steps << step(R"({"type":"A0001"})")
          << step(R"({"key":"Enter"})")
          << step(R"({"key":"F8"})")
          << step(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})")
          << step(R"({"click":"dbSBtnLast"})")
          << step(R"({"dump":"CDS_SaleMaster"})");
    const hosttest::HostRun r = runWindow(folder(), steps);
    ASSERT_EQ(r.exitCode, 0) << outputOf(r);

    QString stored;
    {
        Db db(folder());
        // CHG_DATE is compared as text, so today's date has to be written in the same yyyy/MM/dd
        // form. The highest bill number among those of today is taken as the stored one.
        stored = db.scalar(QStringLiteral("SELECT MAX(MASTERBILLID) FROM ADMINISTER_MASTER WHERE CHG_DATE = '%1'")
                               .arg(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"))))
                     .toString();
        // One more than the list was created with: the bill was stored, and stored once.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER")).toInt(), kBills + 1);
    }
    ASSERT_FALSE(stored.isEmpty());
    // The last bills are read back from the end of the list, not every bill before them: the stored bill is
    // the last one, listed once.
    const QJsonArray bills = rowsOf(dumpsOf(r, "CDS_SaleMaster").value(0));
    EXPECT_LT(bills.size(), kBills);
    ASSERT_FALSE(bills.isEmpty());
    EXPECT_EQ(text(bills.last(), "MASTERBILLID"), stored);
    int listed = 0;
    for (const QJsonValue& bill : bills)
        listed += text(bill, "MASTERBILLID") == stored;
    // Counted over the whole dump, because a bill both added by the window and read again from the
    // database would appear twice while still being the last row.
    EXPECT_EQ(listed, 1);
}
