// Kavrel.exe in an installation whose folder holds a blank: the PDF of a bill read back as text, long bills over
// several pages, the number formats of Tolmex.dat, and the errors that end it with a non-zero status.
#include "support/HostFolder.h"
#include "support/HostRun.h"

#include "data/FirebirdEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the report program as a separate process against a demo installation and checks what it
// leaves behind: exit status, both output streams and the PDF, read back with pdfinfo and
// pdftotext. The installation is built once for the suite, while the database is restored before
// each test, so a test may add bills but has to put back other files it changes. Most tests go
// through pdfOf, which expects success, then textOf and hasRow, which look for words as they stand
// in a printed row. The tests of failing calls use runProgram directly.
QString hostFolder()
{
    return QStringLiteral(ORVANE_BINARY_DIR "/outside/kavrel/tests/report host");
}

QString kavrel()
{
    return QDir(hostFolder()).filePath(QStringLiteral("Kavrel.exe"));
}

// The status starts at -1 and also ends there when the process is killed or crashes, so it cannot
// be mistaken for an exit code the tests expect.
struct ProgramRun {
    int exitCode = -1;
    QString out, err;
};

// Runs a program to its end and collects both streams as UTF-8. Tools given by bare name, such as
// pdfinfo, are looked up on the PATH; the empty working directory only rules out files lying
// beside the caller.
ProgramRun runProgram(const QString& program, const QStringList& args)
{
    ProgramRun run;
    QProcess p;
    QTemporaryDir elsewhere;   // nothing is found by accident in the current directory
    p.setWorkingDirectory(elsewhere.path());
    p.start(program, args);
    // After two minutes the process is killed, and the second wait lets it finish dying before its
    // status and output are read.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

int pageCount(const QString& pdf)
{
    // The multiline option lets ^ and $ match at each line of the output, so "Pages:   3" is found
    // among the other entries and gives 3. Without such a line the count is 0, which fails the
    // page checks of the callers.
    const ProgramRun info = runProgram(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                                         QRegularExpression::MultilineOption)
                                          .match(info.out);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// One page's text (from 1), or all of it, in the page's layout.
QString textOf(const QString& pdf, int page = 0)
{
    // The layout option keeps the cells of a table row on one text line, which the row checks
    // depend on.
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    // The final "-" makes pdftotext write to standard output, where runProgram collects it,
    // instead of to a file.
    return runProgram(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-")).out;
}

// The words in this order on one line, with blanks between them, each a whole word: "130" is not "130.000",
// nor "A0001" a part of "A00010".
bool hasRow(const QString& text, const QStringList& words)
{
    QStringList escaped;
    for (const QString& w : words)
        escaped << QRegularExpression::escape(w);
    const QString row = escaped.join(QStringLiteral("[ \\t]+"));
    return QRegularExpression(QStringLiteral("(?<!\\S)%1(?!\\S)").arg(row)).match(text).hasMatch();
}

class KavrelPdf : public ::testing::Test {
protected:
    // Builds the installation before its database is set aside, as the second step works on the
    // folder the first one fills. A fatal failure inside a helper only returns from that helper,
    // so each call is wrapped to stop the setup as well.
    static void SetUpTestSuite()
    {
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            << "pdftotext missing: run scripts/install-deps (poppler-utils)";
        ASSERT_NO_FATAL_FAILURE(hosttest::makeHostFolder(hostFolder(), QStringLiteral("demo")));
        ASSERT_NO_FATAL_FAILURE(hosttest::keepPristineDatabase(hostFolder()));
        data::prepareFirebirdEnvironment(hostFolder());
    }

    void SetUp() override
    {
        // Bills inserted by one test, such as the long one, would otherwise show up in the test
        // that walks through all stored bills.
        ASSERT_NO_FATAL_FAILURE(hosttest::restoreDatabase(hostFolder()));
        ASSERT_TRUE(m_out.isValid());
    }

    // Kavrel.exe FormOrvane <bill> --pdf <file>; the file's path holds a blank too.
    QString pdfOf(const QString& billId, ProgramRun* run = nullptr)
    {
        // The path is returned even when the run failed, because the status is checked with
        // EXPECT; the caller goes on and its own checks on the text then fail too. The result is
        // copied to the optional run before that check.
        const QString pdf = m_out.filePath(billId + QStringLiteral(" bill.pdf"));
        const ProgramRun r = runProgram(kavrel(), {QStringLiteral("FormOrvane"), billId, QStringLiteral("--pdf"), pdf});
        if (run)
            *run = r;
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return pdf;
    }

    // Belongs to the fixture object, which is new for each test, so no PDF of an earlier test can
    // be taken for the current one.
    QTemporaryDir m_out;
};

} // namespace

TEST_F(KavrelPdf, TheInstallationHoldsTheProgramBesideTheHost)
{
    // The blank in the path is part of what is tested, so a renamed folder without one has to fail
    // here.
    EXPECT_TRUE(hostFolder().contains(u' '));
    for (const char* program : {"orvane-host", "Kavrel.exe"}) {
        const QFileInfo file(QDir(hostFolder()).filePath(QString::fromLatin1(program)));
        EXPECT_TRUE(file.isFile() && file.isExecutable()) << program;
    }
}

TEST_F(KavrelPdf, DemoBillHoldsItsHeaderEveryLineAndTheTotals)
{
    ProgramRun run;
    const QString pdf = pdfOf(QStringLiteral("202506020001"), &run);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    ASSERT_EQ(pageCount(pdf), 1);
    const QString text = textOf(pdf);
    const QList<QStringList> rows{
        {"銷售配送單"},
        {"單據編號：", "202506020001", "單據日期：", "2025/06/02"},
        {"客戶代號：", "C001", "客戶名稱：", "大安商行"},
        {"收貨人：", "張大安", "連絡電話：", "02-2700-1001"},
        {"收貨地址：", "台北市大安區復興南路一段100號"},
        {"業務人員：", "E01", "陳美玲", "稅別：", "外加"},
        {"序", "商品編號", "商品名稱", "數量", "單位", "單價", "折扣%", "金額"},
        {"1", "A0001", "紅茶飲料", "2.00", "打", "120.00", "100", "240.00"},
        {"2", "A0003", "礦泉水", "5.00", "瓶", "18.00", "100", "90.00"},
        {"3", "A0004", "洗衣粉", "1.00", "箱", "2,268.00", "100", "2,268.00"},
        {"小計：", "2,598.00"},
        {"稅額（外加）：", "130.00"},
        {"總計：", "2,728.00"},
        {"第 1 頁／共 1 頁"},
    };
    for (const QStringList& row : rows)
        EXPECT_TRUE(hasRow(text, row)) << row.join(u' ').toStdString() << "\nin:\n" << text.toStdString();
}

TEST_F(KavrelPdf, EveryDemoBillPrintsEachOfItsStoredLines)
{
    hosttest::HostDatabase db(hostFolder());
    const QList<hosttest::Row> bills
        = db.rows(QStringLiteral("select MASTERBILLID, CUST_ID, CUST_NAME from ADMINISTER_MASTER"));
    ASSERT_GE(bills.size(), 6);
    for (const hosttest::Row& bill : bills) {
        const QString id = bill.value(QStringLiteral("MASTERBILLID")).toString();
        const QString text = textOf(pdfOf(id));
        EXPECT_TRUE(hasRow(text, {QStringLiteral("單據編號："), id})) << id.toStdString();
        EXPECT_TRUE(hasRow(text, {bill.value(QStringLiteral("CUST_ID")).toString(), QStringLiteral("客戶名稱："),
                                  bill.value(QStringLiteral("CUST_NAME")).toString()}))
            << id.toStdString();
        const QList<hosttest::Row> lines = db.rows(
            QStringLiteral("select PROD_ID, PROD_NAME, V_UNIT from ADMINISTER_SUB where MASTERBILLID = :ID"), id);
        ASSERT_FALSE(lines.isEmpty()) << id.toStdString();
        for (const hosttest::Row& line : lines)
            EXPECT_TRUE(hasRow(text, {line.value(QStringLiteral("PROD_ID")).toString(),
                                      line.value(QStringLiteral("PROD_NAME")).toString()}))
                << id.toStdString() << " " << line.value(QStringLiteral("PROD_ID")).toString().toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("總計："))) << id.toStdString();
    }
}

TEST_F(KavrelPdf, TaxIncludedBillNamesItsTaxKind)
{
    // The tax kind appears twice on the page, in the header and in brackets within the tax caption
    // of the totals, and both have to name it.
    const QString text = textOf(pdfOf(QStringLiteral("202506020002")));
    EXPECT_TRUE(hasRow(text, {QStringLiteral("稅別："), QStringLiteral("內含")})) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("稅額（內含）："))) << text.toStdString();
}

TEST_F(KavrelPdf, LongBillRunsOverSeveralPagesWithTheHeaderOnEach)
{
    const QString id = QStringLiteral("202507010001");
    {
        hosttest::HostDatabase db(hostFolder());
        db.execute(QStringLiteral(
            "insert into ADMINISTER_MASTER (MASTERBILLID, BILL_DATE, CUST_ID, CUST_NAME, SALES_ID, SALES_NAME, "
            "TAX_KIND, TOTAL_AMT, TOTAL_TAX, TOTAL_MONEY, NOTE) values ('%1', '2025/07/01', 'C005', '板橋文具行', "
            "'E02', '林志豪', '0', 72600, 3630, 76230, '分三次送達')")
                       .arg(id));
        for (int i = 1; i <= 120; ++i)
            db.execute(QStringLiteral("insert into ADMINISTER_SUB (MASTERBILLID, KEYINTIME, PROD_ID, PROD_NAME, "
                                      "V_QTY, V_UNIT, V_PRICE, U_DIS, AMT) values ('%1', '10:%2:%3 00', 'L%4', "
                                      "'長單商品%4', %5, '個', 10, 100, %6)")
                           .arg(id)
                           .arg(i / 60, 2, 10, QLatin1Char('0'))
                           .arg(i % 60, 2, 10, QLatin1Char('0'))
                           .arg(i, 3, 10, QLatin1Char('0'))
                           .arg(i)
                           .arg(i * 10));
    }
    const QString pdf = pdfOf(id);
    const int pages = pageCount(pdf);
    ASSERT_GE(pages, 3);

    QStringList codes;
    for (int page = 1; page <= pages; ++page) {
        const QString text = textOf(pdf, page);
        const std::string where = "page " + std::to_string(page) + ":\n" + text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("銷售配送單"))) << where;
        EXPECT_TRUE(hasRow(text, {QStringLiteral("單據編號："), id})) << where;
        EXPECT_TRUE(hasRow(text, {QStringLiteral("客戶名稱："), QStringLiteral("板橋文具行")})) << where;
        EXPECT_TRUE(hasRow(text, {QStringLiteral("商品編號"), QStringLiteral("商品名稱")})) << where;
        EXPECT_TRUE(text.contains(QStringLiteral("第 %1 頁／共 %2 頁").arg(page).arg(pages))) << where;
        // The totals and the note come once, after the last line.
        EXPECT_EQ(text.contains(QStringLiteral("總計：")), page == pages) << where;
        EXPECT_EQ(text.contains(QStringLiteral("分三次送達")), page == pages) << where;
        const QRegularExpression code(QStringLiteral("\\bL(\\d{3})\\s+長單商品\\1\\b"));
        for (auto it = code.globalMatch(text); it.hasNext();)
            codes << it.next().captured(1);
    }
    QStringList expected;
    for (int i = 1; i <= 120; ++i)
        expected << QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
    EXPECT_EQ(codes, expected);
    const QString last = textOf(pdf, pages);
    EXPECT_TRUE(hasRow(last, {QStringLiteral("小計："), QStringLiteral("72,600.00")})) << last.toStdString();
    EXPECT_TRUE(hasRow(last, {QStringLiteral("總計："), QStringLiteral("76,230.00")})) << last.toStdString();
}

TEST_F(KavrelPdf, NumbersFollowTheDecimalsOfTolmexDat)
{
    const QString dat = QDir(hostFolder()).filePath(QStringLiteral("Tolmex.dat"));
    QFile file(dat);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    file.close();
    QByteArray changed = original;
    changed.replace(R"(QTY_DOT="2" PRICE_DOT="2" TOTAL_DOT="2" TAX_DOT="2")",
                    R"(QTY_DOT="0" PRICE_DOT="1" TOTAL_DOT="3" TAX_DOT="0")");
    ASSERT_NE(changed, original);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(changed);
    file.close();
    const QString text = textOf(pdfOf(QStringLiteral("202506020001")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(original);
    file.close();

    for (const QStringList& row : QList<QStringList>{{"A0001", "紅茶飲料", "2", "打", "120.0", "100", "240.0"},
                                                      {"小計：", "2,598.000"},
                                                      {"稅額（外加）：", "130"},
                                                      {"總計：", "2,728.000"}})
        EXPECT_TRUE(hasRow(text, row)) << row.join(u' ').toStdString() << "\nin:\n" << text.toStdString();
}

TEST_F(KavrelPdf, RefusedCallsSayWhyAndWriteNothing)
{
    const QString pdf = m_out.filePath(QStringLiteral("refused.pdf"));
    struct Case {
        QStringList args;
        int exitCode;
        QString message;
    };
    const QList<Case> cases{
        {{"FormOrvane", "209912319999", "--pdf", pdf}, 1, QStringLiteral("找不到單據：209912319999")},
        // Numbers of no bill's form never reach the database (whose answer to a text longer than the column is
        // a truncation error); a runaway one is cut in the message.
        {{"FormOrvane", "2025060200010000000000001", "--pdf", pdf}, 1,
         QStringLiteral("找不到單據：202506020001000000000000…")},
        {{"FormOrvane", QString(5000, u'9'), "--pdf", pdf}, 1, QStringLiteral("找不到單據：") + QString(24, u'9') + u'…'},
        {{"FormOrvane", "20250602000A", "--pdf", pdf}, 1, QStringLiteral("找不到單據：20250602000A")},
        {{"FormOrvane", "2025060", "--pdf", pdf}, 1, QStringLiteral("找不到單據：2025060")},
        {{"FormOrvane", "202506020001' or '1'='1", "--pdf", pdf}, 1, QStringLiteral("找不到單據：")},
        {{"FormOther", "202506020001", "--pdf", pdf}, 2, QStringLiteral("不支援的報表名稱：FormOther")},
        {{"FormOrvane", "--pdf", pdf}, 1, QStringLiteral("未指定單據編號")},
        {{"--pdf", pdf}, 2, QStringLiteral("用法：")},
        {{"FormOrvane", "202506020001", "extra", "--pdf", pdf}, 2, QStringLiteral("用法：")},
        {{"FormOrvane", "202506020001", "--pdf"}, 2, QStringLiteral("用法：")},
        {{"FormOrvane", "202506020001", "--pdf", pdf, "--bogus"}, 2, QStringLiteral("用法：")},
        {{"FormOrvane", "202506020001", "--pdf", m_out.filePath(QStringLiteral("missing/x.pdf"))}, 1,
         QStringLiteral("無法寫入 PDF 檔案：")},
    };
    for (const Case& c : cases) {
        const ProgramRun run = runProgram(kavrel(), c.args);
        const std::string what = c.args.join(u' ').toStdString() + "\n" + run.err.toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << what;
        EXPECT_TRUE(run.err.contains(c.message)) << what;
        EXPECT_FALSE(run.err.contains(QStringLiteral("truncation"), Qt::CaseInsensitive)) << what;
        EXPECT_TRUE(run.out.isEmpty()) << what;
        EXPECT_FALSE(QFile::exists(pdf)) << what;
    }
}

TEST_F(KavrelPdf, AnUnreachableDatabaseIsReportedWithoutThePassword)
{
    // A fresh folder that receives only the executable, again with a blank in its path; the Xs are
    // replaced by random characters.
    QTemporaryDir installation(QDir::tempPath() + QStringLiteral("/no db XXXXXX"));
    const QString program = installation.filePath(QStringLiteral("Kavrel.exe"));
    ASSERT_TRUE(hosttest::copyExecutable(kavrel(), program));
    const QString pdf = m_out.filePath(QStringLiteral("unreachable.pdf"));
    const QStringList args{QStringLiteral("FormOrvane"), QStringLiteral("202506020001"), QStringLiteral("--pdf"), pdf};

    ProgramRun run = runProgram(program, args);   // no dbxconnections.ini at all
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("無法讀取資料庫："))) << run.err.toStdString();
    // The message has to name the file that is absent, so the user can tell a lacking
    // configuration from a database that does not answer.
    EXPECT_TRUE(run.err.contains(QStringLiteral("dbxconnections.ini"))) << run.err.toStdString();

    QFile ini(installation.filePath(QStringLiteral("dbxconnections.ini")));
    // The second run finds a configuration, but it points to a database file that does not exist,
    // so the failure now comes from connecting. The password is a distinctive word, which makes it
    // easy to spot if the error text repeats the connection settings.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Velmar]\nDatabase=%1\nUser_Name=SYSDBA\nPassword=Sekr3tWord\nSQLDialect=3\n")
                  .arg(installation.filePath(QStringLiteral("missing.fdb")))
                  .toUtf8());
    ini.close();
    run = runProgram(program, args);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("無法讀取資料庫："))) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("Sekr3tWord"))) << run.err.toStdString();
    // Covers both runs, as they were given the same target.
    EXPECT_FALSE(QFile::exists(pdf));
}
