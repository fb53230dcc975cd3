// The scripted driver against a fake module: each script's step reports and exit status.
#include "support/HostRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

namespace {

using hosttest::HostRun;

// Runs the real orvane-host program against a fake module and checks what a caller can observe of
// it: the exit status, the step reports and the error text. Each test passes script lines to
// runHost and reads the result from the HostRun it returns. The two case tables feed a single
// parameterised body, while the separate tests cover refused scripts, file writes, screenshots and
// a module that cannot be used. Tests built on the Driver fixture share one temporary host folder
// within a suite, so a file or link made there by one test is still present for the next.
QJsonObject object(const char* json)
{
    // Text that does not parse, or that holds something other than an object, gives an empty
    // object here and raises no error. The report literals in the tables must therefore be
    // well-formed objects, or there are no keys left to compare.
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A host folder with orvane-host and the fake module, made once for all cases.
class Driver : public ::testing::Test {
protected:
    // gtest calls this before the first test of each suite, not once per process. DriverScript
    // inherits it, so the Passing cases, the Failing cases and the plain Driver tests each get a
    // newly made folder in turn, all held by the same static pointer. Nothing written during one
    // suite can be relied on in another.
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<QTemporaryDir>();
        // QTemporaryDir reports a failed creation only through isValid(), so this has to come
        // before its path is used as a copy target.
        ASSERT_TRUE(s_folder->isValid());
        // A real copy and not a symbolic link: the host finds its module through /proc/self/exe,
        // which names the file actually run. Started through a link, it would look for
        // libOrvane.so beside the link's target instead of in this folder.
        ASSERT_TRUE(hosttest::copyExecutable(QStringLiteral(ORVANE_HOST_EXE), s_folder->filePath("orvane-host")));
        // The fake takes the file name that the host has built in, since modulePath() offers no
        // argument or setting to choose another module.
        ASSERT_TRUE(hosttest::copyExecutable(QStringLiteral(FAKE_MODULE), s_folder->filePath("libOrvane.so")));
    }
    // Destroying the QTemporaryDir deletes the folder with everything the tests left in it, and
    // leaves the pointer null until the next suite sets it.
    static void TearDownTestSuite() { s_folder.reset(); }
    static QString folder() { return s_folder->path(); }

    // Static because the suite's set-up and tear-down run without a fixture object. It is null
    // outside a running suite, so folder() may be called from test bodies but not while the case
    // tables are being initialised.
    static std::unique_ptr<QTemporaryDir> s_folder;
};
std::unique_ptr<QTemporaryDir> Driver::s_folder;

// One run of the host and what it must produce. The rows are plain data built at static
// initialisation, before the host folder exists, so a row cannot contain that folder's path; tests
// that need a path in their script are written out separately below.
struct ScriptCase {
    // Becomes the last part of the gtest name, so it must be unique within its table and consist
    // of letters, digits and underscores only.
    const char* name;
    // One JSON step per entry, and one line of the script file each; a step's number in the
    // reports is its position here, counted from 1.
    QStringList script;
    // Further command line arguments for the host, empty in most rows. CloseAndReturnedValues uses
    // them to pass --calls 2, so that ShowForm runs twice under one script.
    QStringList args;
    // 0 when the whole script passed, 1 when a step failed. Status 2, for a script or module that
    // cannot be used, has tests of its own.
    int exitCode;
    // One entry per reported step, in order; each names only the keys that matter.
    QList<const char*> reports;
};

// gtest finds this by argument-dependent lookup when it prints a parameter, so it must stay in the
// namespace of ScriptCase. Without it a failure would show the bytes of the struct in place of the
// case name.
void PrintTo(const ScriptCase& c, std::ostream* os)
{
    *os << c.name;
}

// Joins the folder of Driver to a ScriptCase parameter; the set-up is inherited, so table cases
// and plain tests run against the same pair of files.
class DriverScript : public Driver, public ::testing::WithParamInterface<ScriptCase> {};

// The same body serves passing and failing scripts, because both are described by an exit status
// and a list of reports. The status is checked without stopping, so that a wrong one still lets
// the step reports be compared and shows which step went astray.
TEST_P(DriverScript, ReportsEveryStepAndExitStatus)
{
    const ScriptCase& c = GetParam();
    const HostRun run = hosttest::runHost(folder(), c.script, c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.constData();
    // Must stop the test on a mismatch: the loop below indexes run.steps by the length of the
    // expected list, and a run that ended early would be read past its end. The raw output is
    // printed because the parsed steps alone would not show a broken line.
    ASSERT_EQ(run.steps.size(), c.reports.size()) << run.rawOutput.constData() << run.errors.constData();
    for (int i = 0; i < c.reports.size(); ++i) {
        const QJsonObject expected = object(c.reports.at(i));
        // Only the keys named in the expected report are compared, so {"ok":true} accepts a report
        // that also carries a step number or a message. A row has to spell out a value for it to
        // be checked.
        EXPECT_TRUE(hosttest::contains(run.steps.at(i), expected))
            << "step " << i + 1 << ": " << QJsonDocument(run.steps.at(i)).toJson(QJsonDocument::Compact).constData()
            << " lacks " << c.reports.at(i);
    }
}

const ScriptCase kPassing[] = {
    {"KeysAndTyping",
     {R"({"expect":{"widget":"FormFake","title":"測試視窗"}})",
      R"({"type":"C001客戶"})",
      R"({"expect":{"widget":"edtCode","text":"C001客戶"}})",
      R"({"key":"Enter"})",
      R"({"expect":{"widget":"lblStatus","text":"code C001客戶"}})",
      R"({"key":"F5"})",
      R"({"expect":{"widget":"lblStatus","text":"F5"}})",
      R"({"focus":"edtName"})",
      R"({"key":"Backtab"})",
      R"({"key":"!"})",
      // Tabbing into a line edit selects its text, so the key replaces it.
      R"({"expect":{"widget":"edtCode","text":"!"}})"},
     {}, 0,
     {R"({"step":1,"ok":true})", R"({"step":2,"ok":true})", R"({"step":3,"ok":true})", R"({"step":4,"ok":true})",
      R"({"step":5,"ok":true})", R"({"step":6,"ok":true})", R"({"step":7,"ok":true})", R"({"step":8,"ok":true})",
      R"({"step":9,"ok":true})", R"({"step":10,"ok":true})", R"({"step":11,"ok":true})"}},
    // Control characters without a key of their own reach the box as typed text; Backspace and a line feed (Enter)
    // are pressed as keys.
    {"ControlCharactersAreTyped",
     {R"({"type":"A\u0000B\u0001C\u0007D\u007f"})",
      R"({"expect":{"widget":"edtCode","text":"A\u0000B\u0001C\u0007D\u007f"}})",
      R"({"key":"\u0001"})",
      R"({"expect":{"widget":"edtCode","text":"A\u0000B\u0001C\u0007D\u007f\u0001"}})",
      R"({"type":"\b\b\b\n"})",
      R"({"expect":{"widget":"lblStatus","text":"code A\u0000B\u0001C\u0007"}})"},
     {}, 0,
     {R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})"}},
    {"ButtonsRadioMenusDoubleClick",
     {R"({"expect":{"widget":"btnSave","enabled":true}})",
      R"({"click":"btnToggle"})",
      R"({"expect":{"widget":"btnSave","enabled":false}})",
      R"({"click":"grpKind","item":2})",
      R"({"expect":{"widget":"lblStatus","text":"kind 2"}})",
      R"({"menu":"N21"})",
      R"({"expect":{"widget":"lblStatus","text":"N21"}})",
      R"({"key":"F5"})",
      R"({"menu":"N22"})",
      R"({"expect":{"widget":"lblStatus","text":"N22"}})",
      R"({"dblclick":"edtCode"})",
      R"({"expect":{"widget":"lblStatus","text":"double click"}})",
      R"({"expect":{"widget":"cmbUnit","text":"個"}})"},
     {}, 0,
     {R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})",
      R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})",
      R"({"ok":true})"}},
    {"MessageBoxesAnsweredInsideTheirLoops",
     {R"({"click":"btnAsk"})",
      R"({"message":"確定刪除?","answer":"no"})",
      R"({"expect":{"widget":"lblStatus","text":"no"}})",
      R"({"click":"btnAsk"})",
      R"({"message":"*","answer":"yes"})",
      R"({"expect":{"widget":"lblStatus","text":"yes"}})",
      R"({"focus":"edtCode"})",
      R"({"type":"BAD"})",
      R"({"key":"Enter"})",
      R"({"message":"客戶代號輸入錯誤..!","answer":"ok"})",
      R"({"expect":{"widget":"edtCode","text":""}})",
      R"({"click":"btnLater"})",
      R"({"message":"稍後的訊息","answer":"ok"})",
      R"({"expect":{"widget":"lblStatus","text":"later done"}})"},
     {}, 0,
     {R"({"step":1,"ok":true})", R"({"step":2,"ok":true,"message":"確定刪除?"})", R"({"step":3,"ok":true})",
      R"({"step":4,"ok":true})", R"({"step":5,"ok":true,"message":"確定刪除?"})", R"({"step":6,"ok":true})",
      R"({"step":7,"ok":true})", R"({"step":8,"ok":true})", R"({"step":9,"ok":true})",
      R"({"step":10,"ok":true,"message":"客戶代號輸入錯誤..!"})", R"({"step":11,"ok":true})",
      R"({"step":12,"ok":true})", R"({"step":13,"ok":true})", R"({"step":14,"ok":true})"}},
    // Function keys are window shortcuts: the window must be active right after it is shown and again after a
    // message box over it has closed.
    {"FunctionKeysWhenTheWindowWasNotActive",
     {R"({"key":"F5"})",
      R"({"expect":{"widget":"lblStatus","text":"F5"}})",
      R"({"click":"btnAsk"})",
      R"({"message":"確定刪除?","answer":"no"})",
      R"({"expect":{"widget":"lblStatus","text":"no"}})",
      R"({"key":"F5"})",
      R"({"expect":{"widget":"lblStatus","text":"F5"}})"},
     {}, 0,
     {R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})",
      R"({"ok":true})"}},
    {"PopupMenuRunByExec",
     {R"({"click":"btnPopup"})", R"({"menu":"N21"})", R"({"expect":{"widget":"lblStatus","text":"chose N21"}})"},
     {}, 0,
     {R"({"ok":true})", R"({"ok":true})", R"({"ok":true})"}},
    {"NestedDialogReusesTheLoop",
     {R"({"click":"btnSearch"})",
      R"({"expect":{"widget":"edtSearch","visible":true}})",
      R"({"type":"甲乙"})",
      R"({"click":"BTCMDOK"})",
      R"({"expect":{"widget":"lblStatus","text":"search 甲乙"}})"},
     {}, 0,
     {R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})"}},
    {"GridCellsAndDump",
     {R"({"cell":{"grid":"grdLines","row":1,"field":"V_QTY"}})",
      R"({"type":"5"})",
      R"({"key":"Enter"})",
      R"({"expect":{"cell":{"grid":"grdLines","row":1,"field":"數量"},"text":"5"}})",
      R"({"dump":"CDS_Lines"})"},
     {}, 0,
     {R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})",
      R"({"step":5,"ok":true,"dump":{"state":"browse","rows":[{"PROD_ID":"A0001","V_QTY":1},{"PROD_ID":null,"V_QTY":5}]}})"}},
    // A widget's Qt property is reported as it stands (the benchmark reads the window's round trips this way).
    {"ReadProperty",
     {R"({"key":"F5"})", R"({"read":{"widget":"lblStatus","property":"text"}})",
      R"({"read":{"widget":"FormFake","property":"objectName"}})"},
     {}, 0,
     {R"({"ok":true})", R"({"step":2,"ok":true,"value":"F5"})", R"({"step":3,"ok":true,"value":"FormFake"})"}},
    {"CloseAndReturnedValues",
     {R"({"close":true})", R"({"returned":0})", R"({"expect":{"widget":"lblStatus","text":""}})",
      R"({"click":"btnOk"})", R"({"returned":-1})"},
     {QStringLiteral("--calls"), QStringLiteral("2")}, 0,
     {R"({"ok":true})", R"({"step":2,"ok":true,"returned":0})", R"({"ok":true})", R"({"ok":true})",
      R"({"step":5,"ok":true,"returned":-1})"}},
    // The pointer's enter, move and leave reach the widget under it, and the tool tip the toolkit wakes when the
    // pointer rests is the one read: per widget, per point of a widget, per grid cell, and none where none is set.
    {"HoverWakesToolTips",
     {R"({"hover":"pnlTrack","at":[10,10]})",
      R"({"expect":{"widget":"lblPointer","text":"enter move"}})",
      R"({"expect":{"tooltip":"左半"}})",
      R"({"hover":"pnlTrack","at":[150,10]})",
      R"({"expect":{"tooltip":"右半"}})",
      R"({"hover":"btnSave"})",
      R"({"expect":{"widget":"lblPointer","text":"left"}})",
      R"({"expect":{"tooltip":"存檔F8"}})",
      R"({"hover":"edtName"})",
      R"({"expect":{"tooltip":""}})",
      R"({"hover":{"grid":"grdLines","row":0,"field":"PROD_ID"}})",
      R"({"expect":{"tooltip":"商品 A0001"}})",
      R"({"hover":{"grid":"grdLines","row":0,"field":"商品代號"}})",
      R"({"expect":{"tooltip":"商品 A0001"}})",
      R"({"hover":{"grid":"grdLines","row":1,"field":"PROD_ID"}})",
      R"({"expect":{"tooltip":""}})"},
     {}, 0,
     {R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})",
      R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})",
      R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})"}},
    {"ClipboardTextAndLink",
     {R"({"expect":{"clipboard":""}})",
      R"({"click":"btnCopy"})",
      R"({"expect":{"clipboard":"C001","clipboard_link":["orvane-host","DdeServerSale","DdeServerSaleItem1"]}})"},
     {}, 0,
     {R"({"ok":true})", R"({"ok":true})", R"({"ok":true})"}},
    // Each dblclick step is a user's double click: two on the same row take it twice.
    {"RepeatedDoubleClicksActEachTime",
     {R"({"cell":{"grid":"grdPick","row":1,"field":"代號"}})",
      R"({"dblclick":"grdPick"})",
      R"({"expect":{"widget":"lblPicked","text":"picked 1"}})",
      R"({"dblclick":"grdPick"})",
      R"({"expect":{"widget":"lblPicked","text":"picked 2"}})"},
     {}, 0,
     {R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})"}},
    // A double click whose handler runs a modal window: the steps go on inside it, and once it is closed no button
    // is left held (a tool tip wakes only with every button up).
    {"DoubleClickOpeningAModalWindow",
     {R"({"dblclick":"edtName"})",
      R"({"expect":{"widget":"edtSearch","visible":true}})",
      R"({"type":"甲"})",
      R"({"click":"BTCMDOK"})",
      R"({"expect":{"widget":"lblStatus","text":"search 甲"}})",
      R"({"hover":"btnSave"})",
      R"({"expect":{"tooltip":"存檔F8"}})"},
     {}, 0,
     {R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})", R"({"ok":true})",
      R"({"ok":true})"}},
    {"WindowsLeftOpenAreClosedAtTheEnd",
     {R"({"click":"btnSearch"})", R"({"wait_ms":10})"},
     {}, 0,
     {R"({"ok":true})", R"({"ok":true})"}},
};
// The name function turns a row into a test such as
// Passing/DriverScript.ReportsEveryStepAndExitStatus/KeysAndTyping, which can be picked by a
// filter. Without it the rows would be numbered, and inserting one would rename all those after
// it.
INSTANTIATE_TEST_SUITE_P(Passing, DriverScript, ::testing::ValuesIn(kPassing),
                         [](const auto& info) { return std::string(info.param.name); });

const ScriptCase kFailing[] = {
    {"ExpectedTextDiffers",
     {R"({"expect":{"widget":"edtCode","text":"X"}})", R"({"close":true})"},
     {}, 1,
     {R"({"step":1,"ok":false,"actual":""})"}},
    {"ExpectedEnabledDiffers",
     {R"({"expect":{"widget":"btnSave","enabled":false}})"},
     {}, 1,
     {R"({"step":1,"ok":false,"actual":true})"}},
    {"UnexpectedBoxFailsTheStepThatOpenedIt",
     {R"({"click":"btnAsk"})", R"({"expect":{"widget":"lblStatus","text":"yes"}})"},
     {}, 1,
     {R"({"step":1,"ok":false,"error":"unexpected message box","message":"確定刪除?"})"}},
    {"UnexpectedBoxFromTyping",
     {R"({"type":"BAD"})", R"({"key":"Enter"})", R"({"close":true})"},
     {}, 1,
     {R"({"ok":true})", R"({"step":2,"ok":false,"error":"unexpected message box","message":"客戶代號輸入錯誤..!"})"}},
    {"UnexpectedQueuedBoxAfterTheLastStep",
     {R"({"click":"btnLater"})"},
     {}, 1,
     {R"({"step":1,"ok":false,"error":"unexpected message box","message":"稍後的訊息"})"}},
    {"MessageTextDiffers",
     {R"({"click":"btnAsk"})", R"({"message":"別的訊息","answer":"yes"})"},
     {}, 1,
     {R"({"ok":true})", R"({"step":2,"ok":false,"message":"確定刪除?"})"}},
    {"NoMessageBoxOpen",
     {R"({"message":"*","answer":"ok"})"},
     {}, 1,
     {R"({"step":1,"ok":false,"error":"no message box is open"})"}},
    {"AnswerButtonMissing",
     {R"({"click":"btnAsk"})", R"({"message":"*","answer":"ok"})"},
     {}, 1,
     {R"({"ok":true})", R"({"step":2,"ok":false})"}},
    {"UnknownWidget",
     {R"({"click":"nothingHere"})", R"({"close":true})"},
     {}, 1,
     {R"({"step":1,"ok":false,"error":"no widget named \"nothingHere\""})"}},
    {"DisabledButton",
     {R"({"click":"btnToggle"})", R"({"click":"btnSave"})"},
     {}, 1,
     {R"({"ok":true})", R"({"step":2,"ok":false,"error":"widget \"btnSave\" is disabled"})"}},
    {"DisabledMenuItemAfterItsMenuOpened",
     {R"({"menu":"N22"})"},
     {}, 1,
     {R"({"step":1,"ok":false,"error":"menu item \"N22\" is disabled"})"}},
    {"RadioItemOutOfRange",
     {R"({"click":"grpKind","item":3})"},
     {}, 1,
     {R"({"step":1,"ok":false})"}},
    {"GridRowOutOfRange",
     {R"({"cell":{"grid":"grdLines","row":2,"field":"V_QTY"}})"},
     {}, 1,
     {R"({"step":1,"ok":false})"}},
    {"GridFieldUnknown",
     {R"({"cell":{"grid":"grdLines","row":0,"field":"NO_SUCH"}})"},
     {}, 1,
     {R"({"step":1,"ok":false})"}},
    // A plain table view draws no cell buttons (the bill window's grid is checked with the window).
    {"CellButtonOfAGridWithoutButtons",
     {R"({"cellbutton":{"grid":"grdLines","row":0,"field":"V_QTY"}})"},
     {}, 1,
     {R"({"step":1,"ok":false,"error":"grid \"grdLines\" has no cell buttons"})"}},
    {"CellButtonRowOutOfRange",
     {R"({"cellbutton":{"grid":"grdLines","row":2,"field":"V_QTY"}})"},
     {}, 1,
     {R"({"step":1,"ok":false})"}},
    {"DumpOfSomethingElse",
     {R"({"dump":"edtCode"})"},
     {}, 1,
     {R"({"step":1,"ok":false})"}},
    {"ReadUnknownProperty",
     {R"({"read":{"widget":"lblStatus","property":"noSuchProperty"}})"},
     {}, 1,
     {R"({"step":1,"ok":false,"error":"\"lblStatus\" has no property \"noSuchProperty\""})"}},
    {"HoverOutsideTheWidget",
     {R"({"hover":"pnlTrack","at":[200,10]})"},
     {}, 1,
     {R"({"step":1,"ok":false,"error":"[200,10] lies outside widget \"pnlTrack\" of 200x40 pixels"})"}},
    {"ToolTipDiffers",
     {R"({"hover":"btnSave"})", R"({"expect":{"tooltip":"存檔"}})"},
     {}, 1,
     {R"({"ok":true})", R"({"step":2,"ok":false,"error":"the tool tip shows another text","actual":"存檔F8"})"}},
    {"ClipboardWithoutLink",
     {R"({"expect":{"clipboard_link":["orvane-host","DdeServerSale","DdeServerSaleItem1"]}})"},
     {}, 1,
     {R"({"step":1,"ok":false,"error":"the clipboard holds no link","actual":null})"}},
    {"ClipboardLinkWithoutItsLastNul",
     {R"({"click":"btnCopyCut"})", R"({"expect":{"clipboard_link":["orvane-host","DdeServerSale","DdeServerSaleItem1"]}})"},
     {}, 1,
     {R"({"ok":true})", R"({"step":2,"ok":false,"actual":["orvane-host","DdeServerSale","DdeServerSaleItem1"]})"}},
    // A screenshot leaves the box open: the box is unexpected unless a message step answers it after the screenshots.
    {"ScreenshotDoesNotAnswerTheBox",
     {R"({"click":"btnAsk"})", R"({"screenshot":"box.png"})", R"({"expect":{"widget":"lblStatus","text":"no"}})"},
     {}, 1,
     {R"({"step":1,"ok":false,"error":"unexpected message box","message":"確定刪除?"})"}},
    {"ReturnedValueDiffers",
     {R"({"click":"btnOk"})", R"({"returned":0})"},
     {}, 1,
     {R"({"ok":true})", R"({"step":2,"ok":false,"returned":-1})"}},
};
// Uses the same body with the second table. The prefix must differ from Passing, and because it is
// part of the full name, a case name needs to be unique only within its own table.
INSTANTIATE_TEST_SUITE_P(Failing, DriverScript, ::testing::ValuesIn(kFailing),
                         [](const auto& info) { return std::string(info.param.name); });

// A bad script is refused before the window opens: nothing on stdout, the line named on stderr.
TEST_F(Driver, BadScriptLinesAreRefusedBeforeRunning)
{
    const struct {
        const char* line;
        const char* problem;
    } cases[] = {
        {R"({"click":)", "not JSON"},
        {R"(["key","F5"])", "JSON object"},
        {R"({"jump":"edtCode"})", "unknown step"},
        {R"({"key":"F13"})", "unknown key"},
        {R"({"key":"Hyper+Delete"})", "unknown key"},
        {R"({"key":"Ctrl+"})", "unknown key"},
        {R"({"key":"Ctrl+客"})", "unknown key"},
        {R"({"key":"Alt+F13"})", "unknown key"},
        {R"({"message":"*"})", "answer"},
        {R"({"click":"grpKind","itme":1})", "itme"},
        {R"({"expect":{"widget":"edtCode","colour":"red"}})", "colour"},
        {R"({"expect":{"widget":"edtCode"}})", "nothing to check"},
        {R"({"cell":{"grid":"grdLines","row":-1,"field":"V_QTY"}})", "cell"},
        {R"({"cellbutton":{"grid":"grdLines","row":0}})", "cellbutton"},
        {R"({"cellbutton":"grdLines"})", "cellbutton"},
        {R"({"wait_ms":"soon"})", "wait_ms"},
        {R"({"write_file":{"path":"/tmp/Power.dat","text":""}})", "inside the host folder"},
        {R"({"write_file":{"path":"../Power.dat","text":""}})", "inside the host folder"},
        {R"({"write_file":{"path":"sub/../../Power.dat","text":""}})", "inside the host folder"},
        {R"({"write_file":{"path":"Power.dat"}})", "write_file"},
        {R"({"write_file":{"path":"Power.dat","text":"","mode":"append"}})", "mode"},
        {R"({"screenshot":"shot.jpg"})", ".png"},
        {R"({"hover":""})", "hover"},
        {R"({"hover":{"grid":"grdLines","row":0}})", "hover"},
        {R"({"hover":"pnlTrack","at":[1]})", "at"},
        {R"({"hover":"pnlTrack","at":[-1,2]})", "at"},
        {R"({"hover":{"grid":"grdLines","row":0,"field":"PROD_ID"},"at":[1,1]})", "at"},
        {R"({"hover":"pnlTrack","under":true})", "under"},
        {R"({"expect":{"tooltip":1}})", "tooltip"},
        {R"({"expect":{"clipboard_link":"orvane-host"}})", "clipboard_link"},
        {R"({"expect":{"clipboard_link":["orvane-host",1]}})", "clipboard_link"},
        {R"({"expect":{"widget":"edtCode","tooltip":""}})", "without"},
        {R"({"expect":{"clipboard":"","colour":"red"}})", "colour"},
        // A line naming two kinds is the one tried first, and the other's name an unknown key.
        {R"({"hover":"pnlTrack","cell":{"grid":"grdLines","row":0,"field":"V_QTY"}})", "unknown key \"cell\""},
        {R"({"close":true,"returned":0})", "unknown key \"returned\""},
        {R"({"read":{"widget":"lblStatus"}})", "read"},
        {R"({"read":{"widget":"lblStatus","property":"text","of":1}})", "read"},
    };
    for (const auto& c : cases) {
        const HostRun run = hosttest::runHost(folder(), {R"({"close":true})", QString::fromUtf8(c.line)});
        EXPECT_EQ(run.exitCode, 2) << c.line;
        EXPECT_TRUE(run.rawOutput.isEmpty()) << c.line;
        EXPECT_TRUE(run.errors.contains("line 2")) << c.line << " -> " << run.errors.constData();
        EXPECT_TRUE(run.errors.contains(c.problem)) << c.line << " -> " << run.errors.constData();
    }
}

// write_file replaces a file of the host folder whole, also below it; a symbolic link is not followed out of it.
TEST_F(Driver, WriteFileStaysInsideTheHostFolder)
{
    // Stands for any place beyond the host folder. It is a separate temporary directory, so the
    // check at the end can tell whether a write got through the link.
    QTemporaryDir outside;
    ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("sub")));
    // The link is called away inside the host folder and leads to the other directory. Creating a
    // link fails when the name is taken, so no other test of this suite may leave something called
    // away in the shared folder.
    ASSERT_TRUE(QFile::link(outside.path(), QDir(folder()).filePath(QStringLiteral("away"))));
    QFile old(QDir(folder()).filePath(QStringLiteral("sub/note.txt")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old text is 24 bytes and the new one, 甲乙, is 6 in UTF-8. If the step wrote over the
    // start of the file without truncating it, 18 old bytes would remain and the comparison below
    // would fail.
    old.write("an older and longer text");
    // Closing flushes the text to disk before the host process starts; otherwise it might still
    // sit in this process's buffer and land on top of the new content.
    old.close();

    const HostRun run = hosttest::runHost(
        folder(), {R"({"write_file":{"path":"sub/note.txt","text":"甲乙"}})",
                   R"({"write_file":{"path":"away/note.txt","text":"x"}})"});
    // Status 1 and not 2: away/note.txt is relative and has no "..", so as text it passes the
    // check that refuses paths while parsing. Only when the step runs can the link be seen, and by
    // then the first write has been done and reported.
    EXPECT_EQ(run.exitCode, 1) << run.errors.constData();
    // Stops here on a wrong count, since both reports are read by index next.
    ASSERT_EQ(run.steps.size(), 2) << run.rawOutput.constData();
    EXPECT_TRUE(run.steps.at(0).value("ok").toBool());
    EXPECT_FALSE(run.steps.at(1).value("ok").toBool());
    EXPECT_TRUE(run.steps.at(1).value("error").toString().contains("outside the host folder"))
        << run.rawOutput.constData();
    QFile written(QDir(folder()).filePath(QStringLiteral("sub/note.txt")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Compares the whole content, so leftovers of the old text or a wrong encoding would show.
    EXPECT_EQ(QString::fromUtf8(written.readAll()), QStringLiteral("甲乙"));
    // The error report alone would not prove that nothing was written before the step gave up, so
    // the target directory is looked at as well.
    EXPECT_FALSE(QFile::exists(QDir(outside.path()).filePath(QStringLiteral("note.txt"))));
}

// A screenshot is the active window as drawn, written as PNG.
TEST_F(Driver, ScreenshotWritesTheActiveWindow)
{
    // A directory apart from the host folder: a screenshot may be given an absolute path, unlike
    // write_file.
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("window.png"));
    // The path is put into the JSON text as it is, without escaping, so it must contain no quote
    // or backslash.
    const HostRun run = hosttest::runHost(folder(), {QStringLiteral(R"({"screenshot":"%1"})").arg(path)});
    EXPECT_EQ(run.exitCode, 0) << run.rawOutput.constData() << run.errors.constData();
    QImage image(path);
    // QImage gives a null image both for a missing file and for one it cannot decode, so this one
    // check covers both.
    EXPECT_FALSE(image.isNull());
    // The window holds a strip fixed at 200 pixels wide, so a real capture exceeds 100; an empty
    // or placeholder picture would not.
    EXPECT_GT(image.width(), 100);
}

// A screenshot while a message box is up captures the box, not the window behind it, and leaves it for the step
// that answers it.
TEST_F(Driver, ScreenshotCapturesAnOpenMessageBox)
{
    QTemporaryDir out;
    // Taken before the box opens, to give the size that the second picture is measured against.
    const QString window = out.filePath(QStringLiteral("window.png"));
    const QString box = out.filePath(QStringLiteral("box.png"));
    const HostRun run = hosttest::runHost(folder(), {QStringLiteral(R"({"screenshot":"%1"})").arg(window),
                                                     QStringLiteral(R"({"click":"btnAsk"})"),
                                                     QStringLiteral(R"({"screenshot":"%1"})").arg(box),
                                                     QStringLiteral(R"({"message":"確定刪除?","answer":"no"})"),
                                                     QStringLiteral(R"({"expect":{"widget":"lblStatus","text":"no"}})")});
    // The closing expect step in the script needs the answer "no" to have reached btnAskClick, so
    // status 0 also shows that the screenshot left the box open and answerable.
    EXPECT_EQ(run.exitCode, 0) << hosttest::outputOf(run);
    EXPECT_EQ(run.steps.size(), 5) << hosttest::outputOf(run);
    const QImage windowImage(window);
    const QImage boxImage(box);
    // Both images must be loaded before their areas are compared: a null image has area 0, so a
    // missing box picture would otherwise count as smaller and pass.
    ASSERT_FALSE(windowImage.isNull());
    ASSERT_FALSE(boxImage.isNull());
    // The box is smaller than the window behind it, so equal areas would mean that the window was
    // captured in both pictures.
    EXPECT_LT(boxImage.width() * boxImage.height(), windowImage.width() * windowImage.height());
}

// Without a module, or with one lacking ShowForm, the host says so on stderr and fails; stdout stays clean.
TEST(Host, MissingModuleOrEntryIsAnErrorOnStderr)
{
    const struct {
        const char* module;    // copied in as libOrvane.so; none when empty
        const char* complaint;
    } cases[] = {{"", "cannot load"}, {NOENTRY_MODULE, "has no entry ShowForm"}};
    for (const auto& c : cases) {
        // A new folder for each case, and no Driver fixture: the shared folder already contains a
        // working module, which would hide the first case.
        QTemporaryDir dir;
        ASSERT_TRUE(hosttest::copyExecutable(QStringLiteral(ORVANE_HOST_EXE), dir.filePath("orvane-host")));
        // Tests the first character, so an empty string means that the folder gets no module and
        // dlopen has nothing to load.
        if (*c.module) {
            ASSERT_TRUE(hosttest::copyExecutable(QString::fromUtf8(c.module), dir.filePath("libOrvane.so")));
        }
        // The script is valid, so the failure can only come from the steps after parsing, which
        // are loading the module and looking up its entry.
        const HostRun run = hosttest::runHost(dir.path(), {R"({"close":true})"});
        EXPECT_EQ(run.exitCode, 2) << c.complaint;
        // The script driver is created only after the entry has been found, so no step can have
        // been reported.
        EXPECT_TRUE(run.rawOutput.isEmpty()) << c.complaint;
        EXPECT_TRUE(run.errors.contains(c.complaint)) << run.errors.constData();
        // Both complaints include the full module path, which tells a user where the file was
        // expected.
        EXPECT_TRUE(run.errors.contains("libOrvane.so")) << run.errors.constData();
    }
}

} // namespace
