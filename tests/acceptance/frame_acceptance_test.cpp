// The base window through the real module in a demo installation: rights refusals, state captions, F8 outside
// edit, every way of closing, and a second call that reads a changed rights file.
#include "support/HostFolder.h"
#include "support/HostRun.h"

#include "data/FirebirdEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QMap>
#include <QTemporaryDir>

#include <memory>

namespace {

using hosttest::HostRun;

constexpr char kNoRight[] = R"({"message":"權限不足...!","answer":"ok"})";
// Under the offscreen platform nothing makes the window active again once a message box over it has closed, and
// its function keys wait for that; a user's click into the window does it on a desktop, focusing it does it here.
constexpr char kBackToWindow[] = R"({"focus":"FormOrvane"})";
constexpr char kBrowseCaption[] = R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}})";
constexpr char kEditCaption[] = R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料編輯狀態..."}})";
constexpr char kInsertCaption[] = R"({"expect":{"widget":"bsSkinStatusPanel1","text":"資料新增狀態..."}})";
constexpr char kReturnedZero[] = R"({"returned":0})";
constexpr char kDiscardAndClose[] = R"({"message":"資料尚未存檔，確定要放棄修改並關閉視窗嗎?","answer":"yes"})";

const QStringList kRights{QStringLiteral("S_INSERT"), QStringLiteral("S_DELETE"), QStringLiteral("S_EDIT"),
                          QStringLiteral("S_POST"),   QStringLiteral("S_BROWSE"), QStringLiteral("S_PRINT")};

// A rights file with one row for the given window: every right 1 unless changed; an empty value is left out of
// the row, which is how the file holds an empty number.
QString rightsFile(const QString& formName, const QMap<QString, QString>& changes = {})
{
    QString row = QStringLiteral("<ROW Form_name=\"%1\"").arg(formName);
    for (const QString& right : kRights) {
        const QString value = changes.value(right, QStringLiteral("1"));
        if (!value.isEmpty())
            row += QStringLiteral(" %1=\"%2\"").arg(right, value);
    }
    row += QStringLiteral("/>");
    QString fields = QStringLiteral(R"(<FIELD attrname="Form_name" fieldtype="string" WIDTH="20"/>)");
    for (const QString& right : kRights)
        fields += QStringLiteral(R"(<FIELD attrname="%1" fieldtype="i4"/>)").arg(right);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>")
        + fields + QStringLiteral("</FIELDS><PARAMS/></METADATA><ROWDATA>") + row
        + QStringLiteral("</ROWDATA></DATAPACKET>\n");
}

QString rightsFor(const QMap<QString, QString>& changes)
{
    return rightsFile(QStringLiteral("FormOrvane"), changes);
}

// The rights of a user who may work only in some other window.
QString rightsWithoutThisWindow()
{
    return rightsFile(QStringLiteral("FormOther"));
}

QString jsonString(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString writeRightsStep(const QString& text)
{
    return QStringLiteral(R"({"write_file":{"path":"Power.dat","text":%1}})").arg(jsonString(text));
}

QString report(const HostRun& run)
{
    return QString::fromUtf8(run.rawOutput + run.errors);
}

// A script that first checks the new window's caption: function keys reach the window's shortcuts only once it
// has become the active window, which happens in the event loop after the show.
QStringList opened(const QStringList& script)
{
    return QStringList{QString::fromUtf8(kBrowseCaption)} + script;
}

void expectEveryStepPassed(const HostRun& run, qsizetype steps)
{
    EXPECT_EQ(run.exitCode, 0) << report(run).toStdString();
    ASSERT_EQ(run.steps.size(), steps) << report(run).toStdString();
    for (const QJsonObject& step : run.steps)
        EXPECT_TRUE(step.value("ok").toBool()) << QJsonDocument(step).toJson(QJsonDocument::Compact).constData();
}

// One demo installation for the whole program: every suite below shares it, and the database engine settings
// that this process takes from it must not change under a later suite.
class HostFolder : public ::testing::Environment {
public:
    void SetUp() override
    {
        s_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_dir->isValid());
        ASSERT_NO_FATAL_FAILURE(hosttest::makeHostFolder(s_dir->path(), QStringLiteral("demo")));
        ASSERT_TRUE(hosttest::copyExecutable(QStringLiteral(ORVANE_HOST_EXE), s_dir->filePath("orvane-host")));
        ASSERT_TRUE(hosttest::copyExecutable(QStringLiteral(ORVANE_MODULE), s_dir->filePath("libOrvane.so")));
        // This process counts bills in the installation's database beside the host: it must use the same engine
        // root and lock folder, or two engines would hold the file at once.
        data::prepareFirebirdEnvironment(s_dir->path());
        QFile rights(s_dir->filePath("Power.dat"));
        ASSERT_TRUE(rights.open(QIODevice::ReadOnly));
        s_rights = rights.readAll();
    }
    void TearDown() override { s_dir.reset(); }

    static QString path() { return s_dir ? s_dir->path() : QString(); }
    static QString filePath(const char* name) { return QDir(path()).filePath(QString::fromLatin1(name)); }
    static QByteArray rights() { return s_rights; }

private:
    static std::unique_ptr<QTemporaryDir> s_dir;
    static QByteArray s_rights;
};
std::unique_ptr<QTemporaryDir> HostFolder::s_dir;
QByteArray HostFolder::s_rights;
[[maybe_unused]] ::testing::Environment* const kHostFolder = ::testing::AddGlobalTestEnvironment(new HostFolder);

// Each test puts the rights file back as it found it.
class BaseWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(HostFolder::path().isEmpty()); }
    void TearDown() override { writeRights(QString::fromUtf8(HostFolder::rights())); }

    static void writeRights(const QString& text)
    {
        QFile rights(HostFolder::filePath("Power.dat"));
        ASSERT_TRUE(rights.open(QIODevice::WriteOnly | QIODevice::Truncate));
        rights.write(text.toUtf8());
    }

    static HostRun run(const QStringList& script, const QStringList& args = {})
    {
        return hosttest::runHost(HostFolder::path(), script, args);
    }

    static int billCount()
    {
        hosttest::HostDatabase db(HostFolder::path(), hosttest::HostDatabase::Via::Settings);
        return db.scalar(QStringLiteral("SELECT COUNT(*) AS N FROM ADMINISTER_MASTER")).toInt();
    }
};

// The caption follows the bill list's state: browse at the start, insert on F5, browse again on F9, edit on F7,
// browse once the edit is posted; the unchanged bill posted again adds no bill.
TEST_F(BaseWindow, StateCaptionsFollowTheBillList)
{
    const int before = billCount();
    const HostRun result = run({kBrowseCaption, R"({"key":"F5"})", kInsertCaption, R"({"key":"F9"})", kBrowseCaption,
                                R"({"key":"F7"})", kEditCaption, R"({"key":"F8"})", kBrowseCaption});
    expectEveryStepPassed(result, 9);
    EXPECT_EQ(billCount(), before);
}

// F8 while nothing is edited passes the rights check and then tries to post in browse state: the dataset's own
// error is shown, the window stays in browse state and nothing is saved.
TEST_F(BaseWindow, PostOutsideEditShowsTheDatasetErrorAndSavesNothing)
{
    const int before = billCount();
    const HostRun result = run({kBrowseCaption, R"({"key":"F8"})", R"({"message":"*","answer":"ok"})", kBrowseCaption});
    expectEveryStepPassed(result, 4);
    ASSERT_EQ(result.steps.size(), 4);
    EXPECT_TRUE(result.steps.at(2).value("message").toString().contains("not in edit or insert mode"))
        << report(result).toStdString();
    EXPECT_EQ(billCount(), before);
}

// A failed step ends the run even when closing the window raises a box of its own (a customer code still being
// typed is refused as its editor loses the focus): the driver answers it and the host exits with 1.
TEST_F(BaseWindow, FailedStepEndsTheRunThroughABoxRaisedByTheClose)
{
    const int before = billCount();
    const HostRun result = run({R"({"key":"F5"})", R"({"focus":"wwDBLookupCombo1"})", R"({"type":"ZZZ"})",
                                R"({"expect":{"widget":"bsSkinDBEdit1","text":"no such number"}})"});
    EXPECT_EQ(result.exitCode, 1) << report(result).toStdString();
    ASSERT_EQ(result.steps.size(), 4) << report(result).toStdString();
    EXPECT_FALSE(result.steps.at(3).value("ok").toBool());
    EXPECT_EQ(billCount(), before);
}

struct RightsCase {
    const char* name;
    QMap<QString, QString> rights;   // changes to a row that grants everything; "" leaves the value empty
    QStringList script;
};

void PrintTo(const RightsCase& c, std::ostream* os)
{
    *os << c.name;
}

class RightsRow : public BaseWindow, public ::testing::WithParamInterface<RightsCase> {};

// A refused command shows "權限不足...!" and leaves the window as it was, by key and by click alike; no bill is
// added or removed either way.
TEST_P(RightsRow, RefusesOnlyWhatTheRowDoesNotGrant)
{
    const RightsCase& c = GetParam();
    writeRights(rightsFor(c.rights));
    const int before = billCount();
    const HostRun result = run(opened(c.script));
    expectEveryStepPassed(result, c.script.size() + 1);
    EXPECT_EQ(billCount(), before);
}

const RightsCase kRightsCases[] = {
    {"EditTwo",
     {{"S_EDIT", "2"}},
     {R"({"key":"F7"})", kNoRight, kBrowseCaption, R"({"click":"dbSBtnEdit"})", kNoRight, kBackToWindow,
      R"({"key":"F7"})", kNoRight, kBrowseCaption}},
    // Typing is a change like F7: into a header box or into a line of a stored bill, it is refused the same way.
    {"EditZeroTypedIntoTheBill",
     {{"S_EDIT", "0"}},
     {R"({"focus":"bsSkinDBEdit3"})", R"({"type":"H"})", kNoRight, kBrowseCaption,
      R"({"expect":{"widget":"bsSkinDBEdit3","text":""}})", kBackToWindow,
      R"({"cell":{"grid":"bsSkinDBGrid1","row":0,"field":"V_QTY"}})", R"({"type":"7"})", kNoRight, kBrowseCaption,
      kBackToWindow, R"({"key":"F8"})", R"({"message":"*","answer":"ok"})", kBrowseCaption}},
    {"InsertZero",
     {{"S_INSERT", "0"}},
     {R"({"key":"F5"})", kNoRight, kBrowseCaption, R"({"click":"dbSBtnNew1"})", kNoRight, kBrowseCaption}},
    // A copy makes a new bill: it asks for the same right.
    {"CopyWithoutInsert",
     {{"S_INSERT", "0"}},
     {R"({"click":"bsSkinButton2"})", kNoRight, kBrowseCaption,
      R"({"expect":{"widget":"bsSkinDBEdit1","text":"202506020001"}})"}},
    {"DeleteEmpty",
     {{"S_DELETE", ""}},
     {R"({"key":"F6"})", kNoRight, kBrowseCaption, R"({"click":"dbSBtnDelete1"})", kNoRight, kBrowseCaption}},
    // Editing is allowed, saving is not: the edit stays open until it is cancelled.
    {"PostZero",
     {{"S_POST", "0"}},
     {R"({"key":"F7"})", kEditCaption, R"({"key":"F8"})", kNoRight, kEditCaption, R"({"click":"dbSBtnSave"})",
      kNoRight, kEditCaption, kBackToWindow, R"({"key":"F9"})", kBrowseCaption}},
    {"PrintEmpty",
     {{"S_PRINT", ""}},
     {R"({"key":"F2"})", kNoRight, R"({"click":"SpeedButton2"})", kNoRight, kBrowseCaption}},
    // Cancel and refresh ask for no right at all.
    {"CancelAndRefreshNeedNoRight",
     {{"S_INSERT", "0"}, {"S_DELETE", "0"}, {"S_EDIT", "0"}, {"S_POST", "0"}, {"S_PRINT", "0"}},
     {R"({"click":"dbSBtnRefresh"})", R"({"key":"F9"})", kBrowseCaption}},
    // Without the browse right the moves and the search are refused too (the cursor stays on the first bill, so
    // the buttons towards the start stay disabled), and the window then closes by itself. The refusals run
    // straight after the show, well inside the second before the automatic close.
    {"BrowseZero",
     {{"S_BROWSE", "0"}},
     {R"({"click":"dbSBtnNext"})", kNoRight, R"({"click":"dbSBtnLast"})", kNoRight,
      R"({"expect":{"widget":"dbSBtnFirst","enabled":false}})", kBackToWindow, R"({"key":"F1"})", kNoRight,
      R"({"click":"SpeedButton1"})", kNoRight, kReturnedZero}},
};
INSTANTIATE_TEST_SUITE_P(Refusals, RightsRow, ::testing::ValuesIn(kRightsCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ClosingCase {
    const char* name;
    bool rowForWindow;   // without a row the window closes itself
    QStringList script;
};

void PrintTo(const ClosingCase& c, std::ostream* os)
{
    *os << c.name;
}

class Closing : public BaseWindow, public ::testing::WithParamInterface<ClosingCase> {};

// Every way out of the window gives the host 0, and a bill still being entered or edited is discarded.
TEST_P(Closing, ReturnsZeroAndKeepsNothingUnsaved)
{
    const ClosingCase& c = GetParam();
    if (!c.rowForWindow)
        writeRights(rightsWithoutThisWindow());
    const int before = billCount();
    const HostRun result = run(opened(c.script));
    expectEveryStepPassed(result, c.script.size() + 1);
    EXPECT_EQ(billCount(), before);
}

const ClosingCase kClosingCases[] = {
    {"CloseButton", true, {R"({"click":"SpeedButtonN"})", kReturnedZero}},
    {"CloseButtonWhileEnteringABill", true,
     {R"({"key":"F5"})", kInsertCaption, R"({"click":"SpeedButtonN"})", kDiscardAndClose, kReturnedZero}},
    {"FrameCloseBox", true, {R"({"close":true})", kReturnedZero}},
    {"FrameCloseBoxWhileEditing", true,
     {R"({"key":"F7"})", kEditCaption, R"({"close":true})", kDiscardAndClose, kReturnedZero}},
    // The user sees the window, then it goes without a word (about a second after the show: "returned" waits for
    // the running call).
    {"AutomaticCloseWithoutARow", false,
     {R"({"expect":{"widget":"FormOrvane","visible":true}})", kReturnedZero}},
};
INSTANTIATE_TEST_SUITE_P(EveryWay, Closing, ::testing::ValuesIn(kClosingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// No, the default answer, keeps the window open with the record still being entered.
TEST_F(BaseWindow, ClosingWhileEnteringAsksAndNoKeepsTheWindow)
{
    const int before = billCount();
    const HostRun result = run(opened({R"({"key":"F5"})", kInsertCaption, R"({"close":true})",
                                       R"({"message":"資料尚未存檔，確定要放棄修改並關閉視窗嗎?","answer":"no"})",
                                       R"({"expect":{"widget":"FormOrvane","visible":true}})", kInsertCaption,
                                       R"({"click":"SpeedButtonN"})", kDiscardAndClose, kReturnedZero}));
    expectEveryStepPassed(result, 10);
    EXPECT_EQ(billCount(), before);
}

// Rights are read when each window is created: taking the browse right away while the first window is open
// makes the second call's window close by itself.
TEST_F(BaseWindow, SecondCallReadsTheChangedRightsFile)
{
    const HostRun result = run({kBrowseCaption, writeRightsStep(rightsFor({{"S_BROWSE", "0"}})),
                                R"({"click":"SpeedButtonN"})", kReturnedZero, kReturnedZero},
                               {QStringLiteral("--calls"), QStringLiteral("2")});
    // The second "returned" waits for the second call, whose window closes by itself.
    expectEveryStepPassed(result, 5);
}

} // namespace
