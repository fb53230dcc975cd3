// The bill window's outside tools worked through the real window by the scripted driver: "歷史售價" and the
// customer published to a linked viewer (a probe in Mendrin.exe's place), the clipboard, and "盤點機讀取" through
// the real Trosk.dll and its temppdt.dat.
#include "support/HostFolder.h"
#include "support/HostRun.h"

#include "data/DataPacket.h"
#include "data/FirebirdEnv.h"
#include "platform/TopWindows.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using hosttest::Row;

QString hostFolder()
{
    return QStringLiteral(ORVANE_BINARY_DIR "/bill/outside/tests/outside-host");
}

QString inHost(const QString& name)
{
    return QDir(hostFolder()).filePath(name);
}

QString step(const char* json)
{
    return QString::fromUtf8(json);
}

QString typed(const QString& text)
{
    return QStringLiteral(R"({"type":"%1"})").arg(text);
}

QString cell(int row, const char* field)
{
    return QStringLiteral(R"({"cell":{"grid":"bsSkinDBGrid1","row":%1,"field":"%2"}})").arg(row).arg(QLatin1String(field));
}

const QString kEnter = step(R"({"key":"Enter"})");
const QStringList kSave{step(R"({"key":"F8"})"),
                        step(R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})")};

// A free spot of the top bar in the window's standard width: right of "關閉", left of "其他功能" (the bar's stretch).
const QString kOverTopBar = step(R"({"hover":"bsSkinPanel1","at":[650,20]})");

// A new bill for the customer; the customer's validation enables "盤點機讀取".
QStringList newBill(const char* customer)
{
    return {step(R"({"key":"F5"})"), step(R"({"focus":"wwDBLookupCombo1"})"), typed(QString::fromLatin1(customer)),
            kEnter, step(R"({"expect":{"widget":"bsSkinButton1","enabled":true}})")};
}

// "盤點機讀取", the terminal dialog closed without a transfer: the import reads whatever temppdt.dat holds.
const QStringList kTerminalWithoutTransfer{step(R"({"click":"bsSkinButton1"})"), step(R"({"click":"BtnCancel"})")};

QStringList joined(std::initializer_list<QStringList> lists)
{
    QStringList all;
    for (const QStringList& l : lists)
        all.append(l);
    return all;
}

// The sales parameters a case needs: the product code scheme and the stock check (the rest as installed).
struct Settings {
    int prodCode = 0;
    int lowerQty = 0;
};

void writeSettings(const Settings& settings)
{
    data::DataPacket packet = data::readDataPacket(inHost(QStringLiteral("Tolmex.dat")));
    for (int i = 0; i < packet.columns.size(); ++i) {
        if (packet.columns[i].name == QLatin1String("PROD_CODE"))
            packet.rows[0][i] = settings.prodCode;
        else if (packet.columns[i].name == QLatin1String("LOWER_QTY"))
            packet.rows[0][i] = QString::number(settings.lowerQty);
    }
    data::writeDataPacket(inHost(QStringLiteral("Tolmex.dat")), packet);
}

struct Record {
    QVariant code, quantity, unit;
};

void writeTerminalFile(const QList<Record>& records)
{
    data::DataPacket packet;
    packet.columns = {{QStringLiteral("TEMPPRODID"), QStringLiteral("string"), 20},
                      {QStringLiteral("V_QTY"), QStringLiteral("r8"), 0},
                      {QStringLiteral("V_UNIT"), QStringLiteral("string"), 10}};
    for (const Record& r : records)
        packet.rows.append({r.code, r.quantity, r.unit});
    data::writeDataPacket(inHost(QStringLiteral("temppdt.dat")), packet);
}

QStringList probeLog()
{
    QFile log(inHost(QStringLiteral("viewer-probe.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Waits for the probe to have logged what the condition asks (it runs on its own after the host is gone).
bool waitForLog(const std::function<bool(const QStringList&)>& condition)
{
    const QDeadlineTimer deadline(30000);
    while (!condition(probeLog())) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

// The line list's rows and state as the driver's dump step reports them.
QJsonObject dumpOf(const hosttest::HostRun& run)
{
    for (const QJsonObject& s : run.steps) {
        if (s.contains(QLatin1String("dump")))
            return s.value(QLatin1String("dump")).toObject();
    }
    return {};
}

const QString kDump = step(R"({"dump":"CDS_SaleSub"})");
const QStringList kDumpLines{kDump};

class Db : public hosttest::HostDatabase {
public:
    Db() : hosttest::HostDatabase(hostFolder()) {}
};

class OutsideScript : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(hosttest::makeHostFolder(hostFolder(), QStringLiteral("demo")));
        data::prepareFirebirdEnvironment(hostFolder());
        ASSERT_NO_FATAL_FAILURE(hosttest::keepPristineDatabase(hostFolder()));
        // The probe stands in for the viewer.
        ASSERT_TRUE(hosttest::copyExecutable(QStringLiteral(VIEWER_PROBE), inHost(QStringLiteral("Mendrin.exe"))));
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(hosttest::restoreDatabase(hostFolder()));
        QFile::remove(inHost(QStringLiteral("temppdt.dat")));
        QFile::remove(inHost(QStringLiteral("viewer-probe.log")));
        writeSettings({});
        if (!QFile::exists(inHost(QStringLiteral("Trosk.dll")))) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_BINARY_DIR "/bin/Trosk.dll"), inHost(QStringLiteral("Trosk.dll"))));
        }
    }

    static hosttest::HostRun run(const QStringList& steps) { return hosttest::runHost(hostFolder(), steps); }

    // The stored lines of a bill in their keyed order.
    static QList<Row> storedLines(const QString& billId)
    {
        Db db;
        return db.rows(QStringLiteral("select * from ADMINISTER_SUB where MASTERBILLID = :ID order by KEYINTIME"), billId);
    }
    static QStringList newBillIds()
    {
        Db db;
        QStringList ids;
        for (const Row& r : db.rows(QStringLiteral("select MASTERBILLID from ADMINISTER_MASTER where BILL_DATE >= '2026/01/01' order by MASTERBILLID")))
            ids << r.value(QStringLiteral("MASTERBILLID")).toString();
        return ids;
    }
};

} // namespace

// --- the viewer ----------------------------------------------------------------------------------------------------

TEST_F(OutsideScript, SalesHistoryDoesNotStartASecondViewer)
{
    {
        // A viewer window is up: "歷史售價" leaves it alone.
        orvane::platform::WindowAnnouncement viewer(orvane::platform::runFolderFor(hostFolder()),
                                                    QStringLiteral("TFormMendrin"), QStringLiteral("歷史售價"));
        ASSERT_TRUE(viewer.isAnnounced());
        const auto result = run({step(R"({"menu":"N4"})"), step(R"({"menu":"N4"})")});
        ASSERT_EQ(result.exitCode, 0) << hosttest::outputOf(result);
        QThread::msleep(500);
        EXPECT_TRUE(probeLog().isEmpty());
    }
    // None is up: the first "歷史售價" starts one, the second finds its window.
    const auto result = run({step(R"({"menu":"N4"})"), step(R"({"wait_ms":3000})"), step(R"({"menu":"N4"})")});
    ASSERT_EQ(result.exitCode, 0) << hosttest::outputOf(result);
    ASSERT_TRUE(waitForLog([](const QStringList& log) { return log.contains(QLatin1String("started")); }));
    QThread::msleep(500);
    EXPECT_EQ(probeLog().count(QStringLiteral("started")), 1) << probeLog().join(QLatin1Char(' ')).toStdString();
}

TEST_F(OutsideScript, ScrollingPublishesEachCustomerToTheLinkedViewerAndCloseBeforeTheWindowCloses)
{
    // The viewer runs before the window opens and links as soon as the window's item is there.
    QProcess viewer;
    viewer.start(inHost(QStringLiteral("Mendrin.exe")), {});
    ASSERT_TRUE(viewer.waitForStarted());
    ASSERT_TRUE(waitForLog([](const QStringList& log) { return log.contains(QLatin1String("started")); }));

    // The demo's bills in number order: C001, C002, C003, C005, C001, C006.
    const auto result = run({step(R"({"wait_ms":1500})"), step(R"({"click":"dbSBtnNext"})"),
                             step(R"({"click":"dbSBtnNext"})"), step(R"({"click":"dbSBtnNext"})"),
                             step(R"({"expect":{"widget":"wwDBLookupCombo1","text":"C005"}})"),
                             step(R"({"click":"SpeedButtonN"})")});
    ASSERT_EQ(result.exitCode, 0) << hosttest::outputOf(result);
    ASSERT_TRUE(viewer.waitForFinished(30000));
    QStringList heard = probeLog();
    ASSERT_FALSE(heard.isEmpty());
    EXPECT_EQ(heard.takeFirst(), QStringLiteral("started"));
    ASSERT_FALSE(heard.isEmpty());
    // Linked while the first bill was current.
    EXPECT_EQ(heard.takeFirst(), QStringLiteral("I:C001"));
    // One publication per bill scrolled to, in order, then "close" from "關閉".
    EXPECT_EQ(heard, (QStringList{QStringLiteral("U:C002"), QStringLiteral("U:C003"), QStringLiteral("U:C005"),
                                  QStringLiteral("U:close")}));
}

TEST_F(OutsideScript, TheViewerIsToldToCloseOnlyWhenTheWindowReallyCloses)
{
    QProcess viewer;
    viewer.start(inHost(QStringLiteral("Mendrin.exe")), {});
    ASSERT_TRUE(viewer.waitForStarted());
    ASSERT_TRUE(waitForLog([](const QStringList& log) { return log.contains(QLatin1String("started")); }));

    const QString unsaved = step(R"({"message":"資料尚未存檔，確定要放棄修改並關閉視窗嗎?","answer":"%1"})");
    const auto result = run(joined({{step(R"({"wait_ms":1500})")}, newBill("C002"),
                                    // "關閉" and the close box with unsaved changes, each answered No: the window
                                    // stays, and the viewer with it (the probe ends at the first "close" it hears).
                                    {step(R"({"click":"SpeedButtonN"})"), unsaved.arg(QLatin1String("no")),
                                     step(R"({"close":true})"), unsaved.arg(QLatin1String("no")),
                                     step(R"({"expect":{"widget":"wwDBLookupCombo1","text":"C002"}})"),
                                     // Still linked: it hears another customer after both Noes ...
                                     step(R"({"focus":"wwDBLookupCombo1"})"), typed(QStringLiteral("\\b\\b\\b\\bC003")), kEnter,
                                     step(R"({"expect":{"widget":"wwDBLookupCombo1","text":"C003"}})"),
                                     // ... and "close" once the window goes.
                                     step(R"({"click":"SpeedButtonN"})"), unsaved.arg(QLatin1String("yes"))}}));
    ASSERT_EQ(result.exitCode, 0) << hosttest::outputOf(result);
    ASSERT_TRUE(viewer.waitForFinished(30000));
    const QStringList heard = probeLog();
    ASSERT_GE(heard.size(), 2);
    EXPECT_EQ(heard.mid(heard.size() - 2), (QStringList{QStringLiteral("U:C003"), QStringLiteral("U:close")}))
        << heard.join(u' ').toStdString();
    EXPECT_EQ(heard.count(QStringLiteral("U:close")), 1) << heard.join(u' ').toStdString();
}

TEST_F(OutsideScript, MovingOverTheTopBarPutsTheCustomerAndTheLinkOnTheClipboardWithoutAViewer)
{
    const QString link = step(R"({"expect":{"clipboard_link":["orvane-host","DdeServerSale","DdeServerSaleItem1"]}})");
    const auto result = run({step(R"({"expect":{"clipboard":""}})"),
                             kOverTopBar, step(R"({"expect":{"clipboard":"C001"}})"), link,
                             // Without a viewer a scroll publishes nothing ...
                             step(R"({"click":"dbSBtnNext"})"), step(R"({"expect":{"clipboard":"C001"}})"),
                             // ... until the pointer passes over the bar again; over a button it does not.
                             step(R"({"hover":"dbSBtnNext"})"), step(R"({"expect":{"clipboard":"C001"}})"),
                             kOverTopBar, step(R"({"expect":{"clipboard":"C002"}})"), link,
                             // "關閉" publishes "close" only to a running viewer.
                             step(R"({"click":"SpeedButtonN"})")});
    ASSERT_EQ(result.exitCode, 0) << hosttest::outputOf(result);
    EXPECT_TRUE(probeLog().isEmpty());
}

// --- the handheld terminal -----------------------------------------------------------------------------------------

TEST_F(OutsideScript, TerminalLinesArePricedAndPostedLikeTypedLinesInFileOrderAndAgainOnASecondPress)
{
    writeTerminalFile({{QStringLiteral("A0001"), 2.0, QStringLiteral("打")},
                       {QStringLiteral("A0004"), 3.0, QStringLiteral("包")},
                       {QStringLiteral("A0006"), 1.0, QStringLiteral("盒")},
                       // Without a unit: the one the code gives, as for a typed code.
                       {QStringLiteral("A0001"), 3.0, QVariant()}});
    // One bill imported twice, one typed with the same codes, quantities and units.
    const auto unit = [](int row, const char* item) {
        return QStringList{cell(row, "V_UNIT"), QStringLiteral(R"({"menu":"%1"})").arg(QLatin1String(item))};
    };
    const auto line = [&](int row, const char* code, const char* quantity, const char* unitItem) {
        return joined({{cell(row, "TEMPPRODID"), typed(QString::fromLatin1(code)), kEnter},
                       {cell(row, "V_QTY"), typed(QString::fromLatin1(quantity)), kEnter},
                       unitItem ? unit(row, unitItem) : QStringList()});
    };
    const auto nextLine = [](int row) { return QStringList{cell(row, "PROD_NAME"), step(R"({"key":"Down"})")}; };
    const auto result = run(joined({newBill("C005"), kTerminalWithoutTransfer,
                                    {cell(2, "TEMPPRODID"), step(R"({"expect":{"cell":{"grid":"bsSkinDBGrid1","row":2,"field":"TEMPPRODID"},"text":"A0006"}})")},
                                    kTerminalWithoutTransfer, kDumpLines, kSave,
                                    newBill("C005"), {step(R"({"focus":"bsSkinDBGrid1"})"), step(R"({"key":"Down"})")},
                                    line(0, "A0001", "2", "N21"), nextLine(0), line(1, "A0004", "3", "N11"),
                                    nextLine(1), line(2, "A0006", "1", "N21"), nextLine(2), line(3, "A0001", "3", nullptr),
                                    kSave}));
    ASSERT_EQ(result.exitCode, 0) << hosttest::outputOf(result);
    const QJsonArray dumped = dumpOf(result).value(QLatin1String("rows")).toArray();
    ASSERT_EQ(dumped.size(), 8);
    EXPECT_EQ(dumpOf(result).value(QLatin1String("state")).toString(), QStringLiteral("browse"));

    const QStringList bills = newBillIds();
    ASSERT_EQ(bills.size(), 2);
    const QList<Row> imported = storedLines(bills[0]);
    const QList<Row> typedLines = storedLines(bills[1]);
    ASSERT_EQ(imported.size(), 8);
    ASSERT_EQ(typedLines.size(), 4);
    const QStringList priced{QStringLiteral("PROD_ID"), QStringLiteral("PROD_NAME"), QStringLiteral("V_QTY"),
                             QStringLiteral("V_UNIT"), QStringLiteral("QTY"), QStringLiteral("B_PRICE"),
                             QStringLiteral("U_DIS"), QStringLiteral("V_PRICE"), QStringLiteral("U_PRICE"),
                             QStringLiteral("AMT"), QStringLiteral("DISCOUNT"), QStringLiteral("SALE_PRICE"),
                             QStringLiteral("STD_COST")};
    for (int i = 0; i < imported.size(); ++i) {
        for (const QString& column : priced)
            EXPECT_EQ(imported[i].value(column), typedLines[i % 4].value(column)) << "line " << i << " " << column.toStdString();
    }
    EXPECT_EQ(imported[0].value(QStringLiteral("V_UNIT")).toString(), QStringLiteral("打"));
    EXPECT_EQ(imported[0].value(QStringLiteral("QTY")).toDouble(), 12.0);
    // The unit the code gave the line, and the base quantity that follows from it.
    EXPECT_FALSE(imported[3].value(QStringLiteral("V_UNIT")).toString().isEmpty());
    EXPECT_GT(imported[3].value(QStringLiteral("QTY")).toDouble(), 3.0 - 1e-9);
    Db db;
    EXPECT_EQ(db.scalar(QStringLiteral("select TOTAL_AMT from ADMINISTER_MASTER where MASTERBILLID = :ID"), bills[0]).toDouble(),
              2 * db.scalar(QStringLiteral("select TOTAL_AMT from ADMINISTER_MASTER where MASTERBILLID = :ID"), bills[1]).toDouble());
}

TEST_F(OutsideScript, TheTerminalDialogTransfersTheGoodLinesOfAnExport)
{
    QTemporaryDir exports(QDir::tempPath() + QStringLiteral("/盤點 匯出 XXXXXX"));
    const QString source = exports.filePath(QStringLiteral("terminal.txt"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("A0004,3,包\r\nA0001,two\r\nB0002\r\nA0001,2,打\r\n").toUtf8());
    }
    const auto result = run(joined({newBill("C001"),
                                    {step(R"({"click":"bsSkinButton1"})"), step(R"({"focus":"EditFile"})"), typed(source),
                                     step(R"({"click":"BtnRead"})"),
                                     step(R"({"expect":{"widget":"LabelSummary","text":"可轉入 3 筆，錯誤 1 筆"}})"),
                                     step(R"({"click":"BtnTransfer"})"), kDump}}));
    ASSERT_EQ(result.exitCode, 0) << hosttest::outputOf(result);
    const QJsonArray rows = dumpOf(result).value(QLatin1String("rows")).toArray();
    ASSERT_EQ(rows.size(), 3);
    const char* const codes[] = {"A0004", "B0002", "A0001"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rows[i].toObject().value(QLatin1String("TEMPPRODID")).toString(), QLatin1String(codes[i])) << i;
    EXPECT_EQ(rows[1].toObject().value(QLatin1String("PROD_ID")).toString(), QStringLiteral("A0002"));   // by its second code
    EXPECT_EQ(rows[1].toObject().value(QLatin1String("V_QTY")).toDouble(), 1.0);
    EXPECT_EQ(rows[2].toObject().value(QLatin1String("V_UNIT")).toString(), QStringLiteral("打"));
    EXPECT_EQ(rows[2].toObject().value(QLatin1String("V_QTY")).toDouble(), 2.0);
    EXPECT_TRUE(QFile::exists(inHost(QStringLiteral("temppdt.dat"))));
}

TEST_F(OutsideScript, WithoutTemppdtNothingIsAddedWithoutTheLibraryUnableToLoadDllWithoutAColumnAnError)
{
    auto result = run(joined({newBill("C001"), kTerminalWithoutTransfer, kDumpLines}));
    ASSERT_EQ(result.exitCode, 0) << hosttest::outputOf(result);
    EXPECT_TRUE(dumpOf(result).value(QLatin1String("rows")).toArray().isEmpty());

    writeTerminalFile({{QStringLiteral("A0001"), 1.0, QStringLiteral("瓶")}});
    ASSERT_TRUE(QFile::remove(inHost(QStringLiteral("Trosk.dll"))));
    result = run(joined({newBill("C001"),
                         {step(R"({"click":"bsSkinButton1"})"),
                          step(R"({"message":"Unable to Load DLL","answer":"ok"})"), kDump}}));
    ASSERT_EQ(result.exitCode, 0) << hosttest::outputOf(result);
    EXPECT_TRUE(dumpOf(result).value(QLatin1String("rows")).toArray().isEmpty());
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_BINARY_DIR "/bin/Trosk.dll"), inHost(QStringLiteral("Trosk.dll"))));

    // A file without one of the three columns is reported before any line is added.
    data::DataPacket noUnit;
    noUnit.columns = {{QStringLiteral("TEMPPRODID"), QStringLiteral("string"), 20}, {QStringLiteral("V_QTY"), QStringLiteral("r8"), 0}};
    noUnit.rows = {{QStringLiteral("A0001"), 1.0}};
    data::writeDataPacket(inHost(QStringLiteral("temppdt.dat")), noUnit);
    result = run(joined({newBill("C001"), kTerminalWithoutTransfer,
                         {step(R"({"message":"*","answer":"ok"})"), kDump}}));
    ASSERT_EQ(result.exitCode, 0) << hosttest::outputOf(result);
    const QString shown = result.steps.value(int(result.steps.size()) - 2).value(QLatin1String("message")).toString();
    EXPECT_TRUE(shown.endsWith(QLatin1String("Field 'V_UNIT' not found"))) << shown.toStdString();
    EXPECT_TRUE(dumpOf(result).value(QLatin1String("rows")).toArray().isEmpty());
}

TEST_F(OutsideScript, ARefusalStopsTheImportAtItsRecordAWarningDoesNot)
{
    struct Case {
        const char* name;
        Settings settings;
        QList<Record> records;
        const char* message;
        QStringList storedCodes;   // PROD_ID of the lines stored, in order
        bool lastLineOpen;         // the refused line is left open for editing
    };
    const Case cases[] = {
        // Under the sales-barcode scheme an unknown code is refused: the line stays open without a code.
        {"unknown barcode", {1, 0},
         {{QStringLiteral("2000000000015"), 1.0, QStringLiteral("組")}, {QStringLiteral("NOSUCH"), 1.0, QVariant()},
          {QStringLiteral("2000000000022"), 1.0, QStringLiteral("瓶")}},
         "條碼不存在..!", {QStringLiteral("A0001")}, true},
        // The stock check refuses the posting: A0003 has 5 in warehouse 01.
        {"not in stock", {0, 2},
         {{QStringLiteral("A0001"), 1.0, QStringLiteral("瓶")}, {QStringLiteral("A0003"), 10.0, QStringLiteral("瓶")},
          {QStringLiteral("A0004"), 1.0, QStringLiteral("包")}},
         "庫存量不足", {QStringLiteral("A0001")}, true},
        // Under the code scheme an unknown code only warns; its line has no product and is dropped, the rest follow.
        {"unknown code", {0, 0},
         {{QStringLiteral("A0001"), 1.0, QStringLiteral("瓶")}, {QStringLiteral("NOSUCH"), 1.0, QVariant()},
          {QStringLiteral("A0004"), 1.0, QStringLiteral("包")}},
         "商品代號輸入錯誤..!", {QStringLiteral("A0001"), QStringLiteral("A0004")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings(c.settings);
        writeTerminalFile(c.records);
        const auto result = run(joined({newBill("C001"), kTerminalWithoutTransfer,
                                        {QStringLiteral(R"({"message":"%1","answer":"ok"})").arg(QString::fromUtf8(c.message)), kDump}}));
        ASSERT_EQ(result.exitCode, 0) << hosttest::outputOf(result);
        const QJsonObject dump = dumpOf(result);
        const QJsonArray rows = dump.value(QLatin1String("rows")).toArray();
        ASSERT_EQ(rows.size(), c.storedCodes.size() + (c.lastLineOpen ? 1 : 0));
        for (int i = 0; i < c.storedCodes.size(); ++i)
            EXPECT_EQ(rows[i].toObject().value(QLatin1String("PROD_ID")).toString(), c.storedCodes[i]) << i;
        EXPECT_EQ(dump.value(QLatin1String("state")).toString(), c.lastLineOpen ? QStringLiteral("insert") : QStringLiteral("browse"));
    }
}

TEST_F(OutsideScript, ALongImportShowsItsProgressAndStopsWhereTheClerkSays)
{
    QList<Record> records;
    for (int i = 0; i < 3000; ++i)
        records.append({QStringLiteral("A0001"), 1.0, QStringLiteral("瓶")});
    writeTerminalFile(records);
    const auto result = run(joined({newBill("C001"), kTerminalWithoutTransfer,
                                    {step(R"({"expect":{"widget":"ProgressTerminal","visible":true,"title":"盤點機讀取"}})"),
                                     step(R"x({"expect":{"widget":"BtnStopImport","text":"停止轉入(&S)"}})x"),
                                     step(R"({"click":"BtnStopImport"})"), step(R"({"wait_ms":300})"), kDump,
                                     step(R"({"dump":"CDS_SaleMaster"})")}}));
    ASSERT_EQ(result.exitCode, 0) << hosttest::outputOf(result);
    const QJsonObject lines = dumpOf(result);
    const QJsonArray rows = lines.value(QLatin1String("rows")).toArray();
    // Stopped between two records: every line before it stored whole, none left open, the rest not imported.
    EXPECT_LT(rows.size(), records.size());
    EXPECT_EQ(lines.value(QLatin1String("state")).toString(), QStringLiteral("browse"));
    double amounts = 0;
    for (const QJsonValue& row : rows) {
        EXPECT_EQ(row.toObject().value(QLatin1String("PROD_ID")).toString(), QStringLiteral("A0001"));
        amounts += row.toObject().value(QLatin1String("AMT")).toDouble();
    }
    // The header, held while the lines came in, has caught up with them.
    const QJsonObject master = result.steps.last().value(QLatin1String("dump")).toObject();
    const QJsonArray headers = master.value(QLatin1String("rows")).toArray();
    ASSERT_FALSE(headers.isEmpty());
    bool found = false;
    for (const QJsonValue& header : headers) {
        const QJsonObject h = header.toObject();
        if (h.value(QLatin1String("MASTERBILLID")).toString() != QLatin1String("WAIT"))
            continue;
        found = true;
        EXPECT_DOUBLE_EQ(h.value(QLatin1String("TOTAL_AMT")).toDouble(), amounts);
    }
    EXPECT_TRUE(found);
}

TEST_F(OutsideScript, ATerminalFileLargerThanTheBoundIsRefusedWithItsSize)
{
    {
        QFile file(inHost(QStringLiteral("temppdt.dat")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(64 * 1024 * 1024 + 1));   // sparse: nothing is written
    }
    const auto result = run(joined({newBill("C001"), kTerminalWithoutTransfer,
                                    {step(R"({"message":"盤點機資料檔 temppdt.dat 大小 64.0 MB，超過上限 64 MB，未轉入任何資料","answer":"ok"})"),
                                     kDump}}));
    ASSERT_EQ(result.exitCode, 0) << hosttest::outputOf(result);
    EXPECT_TRUE(dumpOf(result).value(QLatin1String("rows")).toArray().isEmpty());
    EXPECT_TRUE(QFile::exists(inHost(QStringLiteral("temppdt.dat"))));   // never removed by the import
}
