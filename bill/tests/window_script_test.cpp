// The bill window through the host stand-in's scripted driver: real widgets, real module, a demo database.
#include "support/HostFolder.h"
#include "support/HostRun.h"

#include "data/FirebirdEnv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Every script and every Db in these tests uses this one folder under the build directory, so two
// of the tests must not run at the same time.
QString hostFolder()
{
    return QStringLiteral(ORVANE_BINARY_DIR "/bill/tests/script-host");
}

// This is the form in which the tests expect dates to be stored. With the slashes removed it
// becomes the first eight digits of a bill number.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
}

using ScriptRun = hosttest::HostRun;

// What the driver reported, step by step.
QString output(const ScriptRun& r)
{
    return QString::fromUtf8(r.rawOutput);
}

// The window's lists and the database, reached directly for set-up and checks while no window runs.
class Db : public hosttest::HostDatabase {
public:
    Db() : hosttest::HostDatabase(hostFolder()) {}
};

// Prepares the host folder once for the suite and restores its database before each test, so that
// the tests can rely on fixed bill numbers and counts. A test may first change the database
// through Db, then plays a script with run, checks the result with expectPassed, and finally opens
// a Db to see what was stored.
class BillWindowScript : public ::testing::Test {
protected:
    // The order matters: the folder has to exist before its database can be set aside, and that
    // must happen before a script changes it, since SetUp restores from that copy. A fatal failure
    // in either step ends the set-up at once.
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(hosttest::makeHostFolder(hostFolder(), QStringLiteral("demo")));
        ASSERT_NO_FATAL_FAILURE(hosttest::keepPristineDatabase(hostFolder()));
        data::prepareFirebirdEnvironment(hostFolder());
    }

    // Without this a bill saved or deleted by one test would upset the counts and the next free
    // numbers in another. HeaderRefusals also calls it directly between its cases.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(hosttest::restoreDatabase(hostFolder())); }

    // Every script starts once the window is up, so that keys reach it.
    enum class Start { WindowUp, AsIs };
    // Puts the caller's steps between a wait for the window and a closing step, then runs the
    // host. The wait is step 1, so the caller's first step is 2. With Start::AsIs the steps go
    // through unchanged, which suits a script whose window never opens and so could be neither
    // awaited nor closed.
    static ScriptRun run(const QStringList& steps, Start start = Start::WindowUp)
    {
        QStringList script;
        if (start == Start::WindowUp)
            script << QStringLiteral(R"({"expect":{"widget":"FormOrvane","title":"銷售配送單據維護"}})");
        script << steps;
        if (start == Start::WindowUp)
            script << QStringLiteral(R"({"close":true})");
        return hosttest::runHost(hostFolder(), script);
    }

    // The first step's number after the window-up step is 2; a step that should fail is checked by the caller.
    static void expectPassed(const ScriptRun& r)
    {
        // The verdict rests on the exit code alone; the driver's output is attached so that a
        // failure shows which step went wrong.
        EXPECT_EQ(r.exitCode, 0) << output(r).toStdString();
    }

    // Looks a dump up by its step number in the whole script, counting the window-up step. An
    // unknown number gives an empty object, so a check on its row count sees 0 and fails.
    static QJsonObject dumpOf(const ScriptRun& r, int step)
    {
        for (const QJsonObject& s : r.steps)
            if (s.value(QStringLiteral("step")).toInt() == step)
                return s.value(QStringLiteral("dump")).toObject();
        return {};
    }
};

// After a message box closes the offscreen platform leaves no window active, so window shortcuts would go nowhere:
// a focus step (which activates the window) comes before the next function key.

// The steps of a new bill for C001 with one line of A0001, up to (not including) the save.
const QStringList kNewBillWithLine{
    QStringLiteral(R"({"key":"F5"})"),
    QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit1","text":"WAIT"}})"),
    QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料新增狀態..."}})"),
    QStringLiteral(R"({"expect":{"widget":"bsSkinButton2","enabled":false}})"),
    QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit6","enabled":false}})"),
    QStringLiteral(R"({"focus":"wwDBLookupCombo1"})"),
    QStringLiteral(R"({"type":"C001"})"),
    QStringLiteral(R"({"key":"Enter"})"),
    QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit4","text":"大安商行"}})"),
    QStringLiteral(R"({"expect":{"widget":"bsSkinButton1","enabled":true}})"),
    // Typing into the empty grid starts the first line in its code column.
    QStringLiteral(R"({"focus":"bsSkinDBGrid1"})"),
    QStringLiteral(R"({"type":"A0001"})"),
    QStringLiteral(R"({"key":"Enter"})"),
};

} // namespace

// Saves a typed bill and then checks the stored header, its amounts and its single line. The
// number is not known beforehand because it depends on the current date, so it is read back from
// the database first.
TEST_F(BillWindowScript, NewBillTypedAndSavedWithItsNumber)
{
    QStringList steps = kNewBillWithLine;
    steps << QStringLiteral(R"({"key":"F8"})")
          << QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})")
          << QStringLiteral(R"({"expect":{"widget":"bsSkinButton2","enabled":true}})")
          << QStringLiteral(R"({"expect":{"widget":"bsSkinButton1","enabled":false}})");
    const ScriptRun r = run(steps);
    expectPassed(r);

    Db db;
    // Numbers of one day share their eight-digit date and have a fixed width, so the greatest text
    // is also the latest bill.
    const QString number =
        db.scalar(QStringLiteral("SELECT MAX(MASTERBILLID) FROM ADMINISTER_MASTER WHERE BILL_DATE = '%1'").arg(today()))
            .toString();
    const QString prefix = QString(today()).remove(u'/');
    // If nothing was saved, MAX yields null and the text is empty. Stopping here avoids a row of
    // misleading failures, since the later queries look up this number.
    ASSERT_FALSE(number.isEmpty()) << output(r).toStdString();
    EXPECT_TRUE(number.startsWith(prefix)) << number.toStdString();
    EXPECT_NE(number, prefix + QStringLiteral("0000"));
    // The sequence follows the eight date digits: 202506020001 gives "0001", which is 1. LAST_ID
    // must then be 2, so despite its name the table holds the next number to hand out, not the
    // last one used.
    const int sequence = number.mid(8).toInt();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT LAST_ID FROM TEMP_ADMINIID WHERE BILL_DATE = '%1'").arg(today())).toInt(),
              sequence + 1);

    struct Column {
        const char* name;
        QVariant expected;
    } columns[] = {
        {"BILL_DATE", today()},       {"ACC_DATE", today()},   {"CHG_DATE", today()},
        {"CUST_ID", "C001"},          {"CUST_NAME", "大安商行"}, {"FLAG", "銷貨"},
        {"STOCK_ID", "01"},           {"STORE_ID", "S01"},     {"CHG_USER", "U01"},
        {"FR_FLAG", "自送"},          {"TAX_KIND", "0"},       {"U_DIS", 100.0},
        {"TOTAL_DISCOUNT", 0.0},      {"SOURCEID", ""},        {"NOTE", ""},
    };
    for (const Column& c : columns) {
        const QVariant stored = db.scalar(
            QStringLiteral("SELECT %1 FROM ADMINISTER_MASTER WHERE MASTERBILLID = :ID").arg(QString::fromLatin1(c.name)),
            number);
        // Numeric columns are compared as numbers, because the text form of a stored 100 may carry
        // decimals that the expected value lacks.
        if (c.expected.typeId() == QMetaType::Double)
            EXPECT_EQ(stored.toDouble(), c.expected.toDouble()) << c.name;
        else
            EXPECT_EQ(stored.toString(), c.expected.toString()) << c.name;
    }
    const double money = db.scalar(QStringLiteral("SELECT TOTAL_MONEY FROM ADMINISTER_MASTER WHERE MASTERBILLID = :ID"), number).toDouble();
    const double surplus = db.scalar(QStringLiteral("SELECT SURPLUS FROM ADMINISTER_MASTER WHERE MASTERBILLID = :ID"), number).toDouble();
    const double received = db.scalar(QStringLiteral("SELECT RECED_AMT FROM ADMINISTER_MASTER WHERE MASTERBILLID = :ID"), number).toDouble();
    EXPECT_GT(money, 0);
    // The open amount is the total rounded to a whole number, and the received amount takes up the
    // difference. A total of 99.75 would leave 100 open and -0.25 received. With the default
    // rounding mode nearbyint sends halves to the even neighbour, so 2.5 becomes 2; std::round
    // would give 3.
    EXPECT_EQ(surplus, std::nearbyint(money));
    EXPECT_EQ(received, money - surplus);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_SUB WHERE MASTERBILLID = :ID"), number).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT PROD_ID FROM ADMINISTER_SUB WHERE MASTERBILLID = :ID"), number).toString(),
              QStringLiteral("A0001"));
    // The line row repeats the customer and the date of its header, so the save has to fill them
    // in there too.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT CUST_ID FROM ADMINISTER_SUB WHERE MASTERBILLID = :ID"), number).toString(),
              QStringLiteral("C001"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT BILL_DATE FROM ADMINISTER_SUB WHERE MASTERBILLID = :ID"), number).toString(),
              today());
}

TEST_F(BillWindowScript, HeaderRefusals)
{
    struct Case {
        const char* name;
        QStringList steps;
    } cases[] = {
        {"unknown customer",
         {QStringLiteral(R"({"key":"F5"})"), QStringLiteral(R"({"focus":"wwDBLookupCombo1"})"),
          QStringLiteral(R"({"type":"Z999"})"), QStringLiteral(R"({"key":"Enter"})"),
          QStringLiteral(R"({"message":"客戶代號輸入錯誤..!","answer":"ok"})"),
          QStringLiteral(R"({"expect":{"widget":"bsSkinButton1","enabled":false}})"),
          QStringLiteral(R"({"focus":"wwDBLookupCombo1"})"), QStringLiteral(R"({"key":"F9"})")}},
        {"stopped customer",
         {QStringLiteral(R"({"key":"F5"})"), QStringLiteral(R"({"focus":"wwDBLookupCombo1"})"),
          QStringLiteral(R"({"type":"C004"})"), QStringLiteral(R"({"key":"Enter"})"),
          QStringLiteral(R"({"message":"客戶已列入停止往來..!","answer":"ok"})"),
          QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit4","text":""}})"),
          QStringLiteral(R"({"focus":"wwDBLookupCombo1"})"), QStringLiteral(R"({"key":"F9"})")}},
        {"bill without a line",
         {QStringLiteral(R"({"key":"F5"})"), QStringLiteral(R"({"focus":"wwDBLookupCombo1"})"),
          QStringLiteral(R"({"type":"C001"})"), QStringLiteral(R"({"key":"Enter"})"),
          QStringLiteral(R"({"key":"F8"})"),
          QStringLiteral(R"({"message":"單據無商品明細,不可存檔..!","answer":"ok"})"),
          QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料新增狀態..."}})"),
          QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit1","text":"WAIT"}})"),
          QStringLiteral(R"({"focus":"wwDBLookupCombo1"})"), QStringLiteral(R"({"key":"F9"})"), QStringLiteral(R"({"message":"資料尚未存檔，確定要放棄修改嗎?","answer":"yes"})")}},
        {"no salesperson name",
         {QStringLiteral(R"({"key":"F5"})"), QStringLiteral(R"({"key":"F8"})"),
          QStringLiteral(R"({"message":"業務資料錯誤..!","answer":"ok"})"),
          QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料新增狀態..."}})"),
          QStringLiteral(R"({"focus":"bsSkinDBDateEdit1"})"), QStringLiteral(R"({"key":"F9"})")}},
        {"delete answered no, then a bill posted to sale",
         {QStringLiteral(R"({"key":"F6"})"),
          QStringLiteral(R"({"message":"確定刪除該筆資料.  Exit now?","answer":"no"})"),
          QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit1","text":"202506020001"}})"),
          QStringLiteral(R"({"click":"dbSBtnNext"})"), QStringLiteral(R"({"click":"dbSBtnNext"})"),
          QStringLiteral(R"({"click":"dbSBtnNext"})"),
          QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit1","text":"202506040001"}})"),
          QStringLiteral(R"({"focus":"bsSkinDBDateEdit1"})"), QStringLiteral(R"({"key":"F6"})"),
          QStringLiteral(R"({"message":"確定刪除該筆資料.  Exit now?","answer":"yes"})"),
          QStringLiteral(R"({"message":"該單不可任意刪除..!","answer":"ok"})"),
          QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit1","text":"202506040001"}})")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const ScriptRun r = run(c.steps);
        expectPassed(r);
        Db db;
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER")).toInt(), 6);
    }
}

// Sets the open amount of the bill on which the window opens to zero, then tries to edit it. F7
// must be answered with the message, and the window must remain in its viewing state.
TEST_F(BillWindowScript, SettledBillCannotBeEdited)
{
    {
        // The inner block ends the Db object's life before the host starts, because the database
        // is reached directly only while no window runs.
        Db db;
        db.execute(QStringLiteral("UPDATE ADMINISTER_MASTER SET SURPLUS = 0 WHERE MASTERBILLID = '202506020001'\n;\n"));
    }
    const ScriptRun r = run({QStringLiteral(R"({"key":"F7"})"),
                       QStringLiteral(R"({"message":"單據已沖帳不可修改..!","answer":"ok"})"),
                       QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})")});
    expectPassed(r);
}

// Changes one header field of the first bill and saves it. The window must still show the same
// number afterwards, which tells an edit from a new bill.
TEST_F(BillWindowScript, EditSaveReplacesTheStoredBill)
{
    const ScriptRun r = run({QStringLiteral(R"({"key":"F7"})"),
                       QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料編輯狀態..."}})"),
                       QStringLiteral(R"({"focus":"bsSkinDBEdit3"})"), QStringLiteral(R"({"type":"HB123"})"),
                       QStringLiteral(R"({"key":"Enter"})"), QStringLiteral(R"({"key":"F8"})"),
                       QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})"),
                       QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit1","text":"202506020001"}})")});
    expectPassed(r);
    Db db;
    const QString number = QStringLiteral("202506020001");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT HOME_BILLID FROM ADMINISTER_MASTER WHERE MASTERBILLID = :ID"), number)
                  .toString(),
              QStringLiteral("HB123"));
    // The bill had three lines before the edit, as the copy test also shows. Six here would mean
    // that the save had added the lines again without removing the old ones, and seven headers
    // below would mean that it had stored a second bill.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_SUB WHERE MASTERBILLID = :ID"), number).toInt(), 3);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER")).toInt(), 6);
}

// Copies the bill in view and saves the copy. The new number is 202506020003, the next one after
// the two bills of that day, so the copy is numbered by the date of its source and not by today's.
// Until the save the number field shows WAIT.
TEST_F(BillWindowScript, CopySavesANewBillWithTheSameLines)
{
    const ScriptRun r = run({QStringLiteral(R"({"click":"bsSkinButton2"})"),
                       QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit1","text":"WAIT"}})"),
                       QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料新增狀態..."}})"),
                       QStringLiteral(R"({"dump":"CDS_SaleSub"})"), QStringLiteral(R"({"key":"F8"})"),
                       QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit1","text":"202506020003"}})")});
    expectPassed(r);
    // The dump is step 5: the window-up step, the click and two expectations come before it. A
    // step inserted ahead of it means changing this number. The dump shows the copied lines in the
    // window before the save, while the query below counts the stored ones.
    EXPECT_EQ(dumpOf(r, 5).value(QStringLiteral("rows")).toArray().size(), 3);
    Db db;
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_SUB WHERE MASTERBILLID = :ID"),
                        QStringLiteral("202506020003"))
                  .toInt(),
              3);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT CUST_ID FROM ADMINISTER_MASTER WHERE MASTERBILLID = :ID"),
                        QStringLiteral("202506020003"))
                  .toString(),
              QStringLiteral("C001"));
}

TEST_F(BillWindowScript, DeleteAndCancel)
{
    QStringList steps = kNewBillWithLine;
    steps << QStringLiteral(R"({"key":"F9"})") << QStringLiteral(R"({"message":"資料尚未存檔，確定要放棄修改嗎?","answer":"yes"})")
          << QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})")
          << QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit1","text":"202506020001"}})")
          << QStringLiteral(R"({"key":"F6"})")
          << QStringLiteral(R"({"message":"確定刪除該筆資料.  Exit now?","answer":"yes"})")
          << QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit1","text":"202506020002"}})");
    const ScriptRun r = run(steps);
    expectPassed(r);
    Db db;
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER")).toInt(), 5);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER WHERE MASTERBILLID = :ID"),
                        QStringLiteral("202506020001"))
                  .toInt(),
              0);
}

TEST_F(BillWindowScript, FailedSaveStaysUnsavedWithTheError)
{
    {
        Db db;
        db.execute(QStringLiteral("CREATE EXCEPTION E_NO_SAVE 'lines are locked'\n;\n"
                                  "CREATE TRIGGER T_NO_SAVE FOR ADMINISTER_SUB BEFORE INSERT AS BEGIN "
                                  "EXCEPTION E_NO_SAVE; END\n;\n"));
    }
    QStringList steps = kNewBillWithLine;
    steps << QStringLiteral(R"({"key":"F8"})") << QStringLiteral(R"({"message":"*","answer":"ok"})")
          << QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料新增狀態..."}})")
          << QStringLiteral(R"({"dump":"CDS_SaleSub"})") << QStringLiteral(R"({"focus":"bsSkinDBGrid1"})")
          << QStringLiteral(R"({"key":"F9"})") << QStringLiteral(R"({"message":"資料尚未存檔，確定要放棄修改嗎?","answer":"yes"})");
    const ScriptRun r = run(steps);
    expectPassed(r);
    const int messageStep = 2 + int(kNewBillWithLine.size()) + 1;
    for (const QJsonObject& s : r.steps) {
        if (s.value(QStringLiteral("step")).toInt() != messageStep)
            continue;
        EXPECT_TRUE(s.value(QStringLiteral("message")).toString().contains(QLatin1String("lines are locked")))
            << output(r).toStdString();
    }
    Db db;
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER")).toInt(), 6);
}

TEST_F(BillWindowScript, OpensOnTheFirstBillRegisteredOnceWithItsFormats)
{
    const QStringList steps{
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit1","text":"202506020001"}})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit5","text":"2,598.00"}})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit10","text":"130.00"}})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinButton1","enabled":false}})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinButton2","enabled":true}})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBComboBox1","text":"01"}})"),
        // Only "郵寄" opens the receiver's edits; scrolling to a bill sent by post does too.
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit6","enabled":false}})"),
        QStringLiteral(R"({"click":"dbSBtnNext"})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit6","enabled":true}})"),
        QStringLiteral(R"({"key":"F5"})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit6","enabled":false}})"),
        QStringLiteral(R"({"click":"bsSkinDBRadioGroup1","item":1})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit6","enabled":true}})"),
        QStringLiteral(R"({"click":"bsSkinDBRadioGroup1","item":2})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit6","enabled":false}})"),
        QStringLiteral(R"({"focus":"bsSkinDBDateEdit1"})"),
        QStringLiteral(R"({"key":"F9"})"),
        QStringLiteral(R"({"message":"資料尚未存檔，確定要放棄修改嗎?","answer":"yes"})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit1","text":"202506020002"}})"),
    };
    for (int opening = 0; opening < 2; ++opening) {
        const ScriptRun r = run(steps);
        expectPassed(r);
    }
    Db db;
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SYS_FORMDATA WHERE FORM_NAME = 'FormOrvane'")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT FORM_CAPTION FROM SYS_FORMDATA WHERE FORM_NAME = 'FormOrvane'")).toString(),
              QStringLiteral("銷售配送單據維護"));
}

TEST_F(BillWindowScript, EnterAndEscMoveThroughTheHeader)
{
    // Where each typed text lands shows where the focus went.
    const ScriptRun r = run({
        QStringLiteral(R"({"key":"F5"})"),
        QStringLiteral(R"({"focus":"bsSkinDBEdit2"})"),
        QStringLiteral(R"({"type":"AB"})"),
        QStringLiteral(R"({"key":"Enter"})"),
        QStringLiteral(R"({"type":"9"})"),
        QStringLiteral(R"({"key":"Enter"})"),
        QStringLiteral(R"({"type":"H1"})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit2","text":"AB"}})"),
        QStringLiteral(R"({"expect":{"widget":"DBComboBox1","text":"9"}})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit3","text":"H1"}})"),
        QStringLiteral(R"({"key":"Esc"})"),
        QStringLiteral(R"({"key":"Esc"})"),
        QStringLiteral(R"({"type":"C"})"),
        QStringLiteral(R"({"key":"Enter"})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBEdit2","text":"C"}})"),
        QStringLiteral(R"({"focus":"wwDBLookupCombo1"})"),
        QStringLiteral(R"({"type":"C001"})"),
        QStringLiteral(R"({"key":"Enter"})"),
        QStringLiteral(R"({"type":"X"})"),
        QStringLiteral(R"({"expect":{"widget":"wwDBLookupCombo1","text":"C001"}})"),
        QStringLiteral(R"({"expect":{"widget":"bsSkinDBComboBox2","text":"X"}})"),
        QStringLiteral(R"({"key":"F9"})"),
        QStringLiteral(R"({"message":"資料尚未存檔，確定要放棄修改嗎?","answer":"yes"})"),
    });
    expectPassed(r);
}

TEST_F(BillWindowScript, SettingsFilesAtStart)
{
    const QDir folder(hostFolder());
    const QString dat = folder.filePath(QStringLiteral("Tolmex.dat"));
    const QString ini = folder.filePath(QStringLiteral("Tolmex.ini"));
    ASSERT_TRUE(QFile::rename(dat, dat + QStringLiteral(".away")));
    // Without the sales parameters the window cannot open: the error is shown and ShowForm returns 0.
    const ScriptRun noParams = run({QStringLiteral(R"({"message":"*","answer":"ok"})"),
                                    QStringLiteral(R"({"returned":0})")},
                                   Start::AsIs);
    ASSERT_TRUE(QFile::rename(dat + QStringLiteral(".away"), dat));
    expectPassed(noParams);
    EXPECT_TRUE(output(noParams).contains(QLatin1String("Tolmex.dat"))) << output(noParams).toStdString();

    // Without Tolmex.ini new bills start without warehouse and store, and their save is refused.
    ASSERT_TRUE(QFile::rename(ini, ini + QStringLiteral(".away")));
    QStringList steps = kNewBillWithLine;
    steps << QStringLiteral(R"({"key":"F8"})") << QStringLiteral(R"({"message":"倉號未設置..!","answer":"ok"})")
          << QStringLiteral(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料新增狀態..."}})")
          << QStringLiteral(R"({"focus":"bsSkinDBDateEdit1"})") << QStringLiteral(R"({"key":"F9"})") << QStringLiteral(R"({"message":"資料尚未存檔，確定要放棄修改嗎?","answer":"yes"})");
    const ScriptRun noIni = run(steps);
    ASSERT_TRUE(QFile::rename(ini + QStringLiteral(".away"), ini));
    expectPassed(noIni);
}
