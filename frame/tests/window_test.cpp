// The base window over an in-memory list: rights refusals, function keys, state captions, button enabling, the
// automatic close.
#include "FrameTestSupport.h"

#include "data/DataPacket.h"
#include "data/DataSource.h"
#include "data/Dataset.h"
#include "data/Errors.h"
#include "frame/FrmBaseData.h"
#include "frame/controls/DbNavButton.h"

#include <QDir>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <optional>
#include <stdexcept>

using frametest::RecordingMessages;

namespace {

// Drives a real base window with keys, clicks and direct dataset calls, then checks the recorded
// messages, the dataset state and the buttons. openWindow first writes Power.dat into a temporary
// folder, then builds a TestWindow on that folder with an in-memory list, shows it and waits until
// it is active. The rights have to be on disk before the window is built, because a missing file
// already makes its constructor throw. Refusals are compared with the one text below, while
// dataset and conversion errors arrive with the prefix "error: ".
const QString kNoRight = QStringLiteral("plain: 權限不足...!");

// One window's rights as they go into Power.dat. The defaults grant everything, so a test changes
// just the value it is about. The values are QVariant so that a right can also be left empty or
// hold text.
struct PowerRow {
    QString formName = QStringLiteral("FormOrvane");
    QVariant insert = 1, del = 1, edit = 1, post = 1, browse = 1, print = 1;
    QString insertType = QStringLiteral("i4");
};

// Writes the rights file, replacing that of an earlier test. Without a row the file is still
// valid, but holds nothing for the tested window, which then has no rights.
void writePower(const QString& folder, const std::optional<PowerRow>& row)
{
    data::DataPacket packet;
    // The defaults stand in when no row is given, because the column list below needs insertType
    // in either case.
    const PowerRow r = row.value_or(PowerRow{});
    // S_INSERT can be made a text column of width 10, which lets a test store a value that is no
    // number.
    packet.columns = {{QStringLiteral("Form_name"), QStringLiteral("string"), 30},
                      {QStringLiteral("S_INSERT"), r.insertType, r.insertType == QLatin1String("string") ? 10 : 0},
                      {QStringLiteral("S_DELETE"), QStringLiteral("i4"), 0},
                      {QStringLiteral("S_EDIT"), QStringLiteral("i4"), 0},
                      {QStringLiteral("S_POST"), QStringLiteral("i4"), 0},
                      {QStringLiteral("S_BROWSE"), QStringLiteral("i4"), 0},
                      {QStringLiteral("S_PRINT"), QStringLiteral("i4"), 0}};
    // Another window's row is always there: only the window's own row may count.
    packet.rows << QVector<QVariant>{QStringLiteral("FormOther"), 1, 1, 1, 1, 1, 1};
    if (row)
        packet.rows << QVector<QVariant>{r.formName, r.insert, r.del, r.edit, r.post, r.browse, r.print};
    data::writeDataPacket(QDir(folder).filePath(QStringLiteral("Power.dat")), packet);
}

// Sets the name and size alone; the rest of the definition keeps its defaults.
data::FieldDef textField(const char* name, int size)
{
    data::FieldDef def;
    def.name = QString::fromLatin1(name);
    def.size = size;
    return def;
}

// The order matters: the rows below give their values by position, CODE first and NAME second.
const QList<data::FieldDef> kColumns = {textField("CODE", 10), textField("NAME", 20)};

QList<QVector<QVariant>> threeRows()
{
    return {{QStringLiteral("A1"), QStringLiteral("one")},
            {QStringLiteral("A2"), QStringLiteral("two")},
            {QStringLiteral("A3"), QStringLiteral("three")}};
}

// The smallest derived window: a list on DataSource1, rights from the given folder.
class TestWindow : public frame::TFormBaseData {
public:
    // The list is opened and attached to DataSource1 before FormCreate runs, so the window is
    // created over live data. A data::FileError for a missing Power.dat leaves through this
    // constructor.
    TestWindow(const QString& folder, RecordingMessages* messages, QList<QVector<QVariant>> rows = threeRows())
    {
        // Matches the default formName of PowerRow, which ties the window to its row in the rights
        // file.
        setObjectName(QStringLiteral("FormOrvane"));
        setMessages(messages);
        setHostFolder(folder);
        list = new data::Dataset(QStringLiteral("CDS_List"), this);
        list->setProvider(std::make_shared<frametest::MemoryProvider>(kColumns, std::move(rows)));
        list->open();
        DataSource1->setDataset(list);
        // Comes last: the name, the message sink, the folder and the list have to be in place by
        // then.
        FormCreate();
    }
    data::Dataset* list;
};

} // namespace

class WindowTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    RecordingMessages m_messages;

    std::unique_ptr<TestWindow> openWindow(const std::optional<PowerRow>& row,
                                           QList<QVector<QVariant>> rows = threeRows())
    {
        writePower(m_dir.path(), row);
        // Cleared before the window is built, so a message raised during creation counts in the
        // test's comparison.
        m_messages.log.clear();
        auto w = std::make_unique<TestWindow>(m_dir.path(), &m_messages, std::move(rows));
        w->show();
        w->activateWindow();
        // Shortcuts are matched against the active window, so a key sent earlier could be lost. A
        // timeout just warns and the test goes on.
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }

private slots:
    // The values show that a right is granted by 1 and not by any non-zero number: 2, 0, -1 and an
    // empty value are each refused.
    void commandsRefusedWithoutTheRight_data()
    {
        QTest::addColumn<bool>("hasRow");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("key");
        const QVariant none;
        QTest::newRow("S_EDIT 2 refuses F7") << true << "S_EDIT" << QVariant(2) << int(Qt::Key_F7);
        QTest::newRow("S_INSERT 0 refuses F5") << true << "S_INSERT" << QVariant(0) << int(Qt::Key_F5);
        QTest::newRow("empty S_DELETE refuses F6") << true << "S_DELETE" << none << int(Qt::Key_F6);
        QTest::newRow("S_PRINT -1 refuses F2") << true << "S_PRINT" << QVariant(-1) << int(Qt::Key_F2);
        // With no row the right and value columns are unused. The key is turned into its number
        // for the row name: Key_F5 - Key_F1 + 1 gives 5.
        for (int key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F1, Qt::Key_F2})
            QTest::addRow("no row refuses F%d", key - Qt::Key_F1 + 1) << false << "" << none << key;
    }
    void commandsRefusedWithoutTheRight()
    {
        QFETCH(bool, hasRow);
        QFETCH(QString, right);
        QFETCH(QVariant, value);
        QFETCH(int, key);
        std::optional<PowerRow> row;
        if (hasRow) {
            PowerRow r;
            if (right == QLatin1String("S_EDIT")) r.edit = value;
            if (right == QLatin1String("S_INSERT")) r.insert = value;
            if (right == QLatin1String("S_DELETE")) r.del = value;
            if (right == QLatin1String("S_PRINT")) r.print = value;
            row = r;
        }
        auto w = openWindow(row);
        QTest::keyClick(w.get(), Qt::Key(key));
        QCOMPARE(m_messages.log, QStringList{kNoRight});
        // The message alone is not enough: the state, the row count and the change count show that
        // the refused command did nothing behind it.
        QCOMPARE(w->list->state(), data::DatasetState::Browse);
        QCOMPARE(w->list->recordCount(), 3);
        QCOMPARE(w->list->changeCount(), 0);
    }

    void moveButtonsNeedTheBrowseRight()
    {
        PowerRow r;
        r.browse = 0;
        auto w = openWindow(r);
        // Next and Last are used because they are enabled on the first row; click() on the
        // disabled First or Prior would do nothing and show no refusal.
        for (frame::DbNavButton* b : {w->dbSBtnNext, w->dbSBtnLast}) {
            m_messages.log.clear();
            b->click();
            QCOMPARE(m_messages.log, QStringList{kNoRight});
            QCOMPARE(w->list->recNo(), 1);
        }
    }

    // Form names are compared with case: "formorvane" does not match the window "FormOrvane", so
    // the window is treated as having no row.
    void rowOfAnotherSpellingDoesNotCount()
    {
        PowerRow r;
        r.formName = QStringLiteral("formorvane");
        auto w = openWindow(r);
        QTest::keyClick(w.get(), Qt::Key_F7);
        QCOMPARE(m_messages.log, QStringList{kNoRight});
    }

    // The text "yes" cannot be read as a number. The window still opens without a message; the
    // error appears when F5 asks for the right, and the insert does not start.
    void unreadableRightShowsTheConversionError()
    {
        PowerRow r;
        r.insertType = QStringLiteral("string");
        r.insert = QStringLiteral("yes");
        auto w = openWindow(r);
        QTest::keyClick(w.get(), Qt::Key_F5);
        QCOMPARE(m_messages.log.size(), 1);
        QVERIFY2(m_messages.log.first().startsWith(QLatin1String("error: ")), qPrintable(m_messages.log.first()));
        QCOMPARE(w->list->state(), data::DatasetState::Browse);
    }

    void missingRightsFileFailsCreation()
    {
        QTemporaryDir empty;
        RecordingMessages messages;
        // Uses a folder without Power.dat and a message sink of its own, as openWindow would write
        // the file first.
        QVERIFY_THROWS_EXCEPTION(data::FileError, TestWindow(empty.path(), &messages));
    }

    void windowWithoutBrowseRightClosesItself()
    {
        auto w = openWindow(std::nullopt);
        QVERIFY(w->Timer1->isActive());
        // The window fades out on a timer before it closes, so the test waits up to ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 10000);
        QCOMPARE(w->result(), int(QDialog::Rejected));
        // 25 steps of 10 lead from 255 to 5, and 5/255 is about 0.02. One step earlier, 15/255 is
        // about 0.06, so the bound shows that the last step was reached.
        QVERIFY(w->windowOpacity() < 0.05);   // 255 lowered by 10 down to 5
        QVERIFY(m_messages.log.isEmpty());
    }

    // The guard names the place of the window's call, not its own.
    void faultInAGuardedCommandIsReportedAsAnInternalError()
    {
        auto w = openWindow(PowerRow{});
        // Announces the expected critical message, which keeps it out of the output and fails the
        // test if it never comes.
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(QStringLiteral("Internal error in .*frame/tests/window_test.cpp:")));
        // The guarded call must stay on the line right after this one, since its place is part of
        // the expected text.
        const int line = __LINE__ + 1;
        QVERIFY(!w->runGuarded([] { throw std::logic_error("no current row"); }));
        QCOMPARE(m_messages.log,
                 QStringList{QString::fromUtf8("error: 內部錯誤：no current row\n(frame/tests/window_test.cpp:%1)")
                                 .arg(line)});
        QCOMPARE(w->list->state(), data::DatasetState::Browse);
    }

    void windowWithBrowseRightStaysOpen()
    {
        auto w = openWindow(PowerRow{});
        QVERIFY(!w->Timer1->isActive());
        QVERIFY(w->isVisible());
    }

    void stateCaptionsFollowTheDataset()
    {
        auto w = openWindow(PowerRow{});
        QTest::keyClick(w.get(), Qt::Key_F5);
        QCOMPARE(w->bsSkinStatusPanel1->text(), QStringLiteral("資料新增狀態..."));
        // Fills the new row before F8 posts it, which takes the list from three rows to four; F7
        // then edits a posted row.
        w->list->fieldByName(QStringLiteral("CODE")).setAsString(QStringLiteral("A4"));
        QTest::keyClick(w.get(), Qt::Key_F8);
        QCOMPARE(w->bsSkinStatusPanel1->text(), QStringLiteral("資料檢視狀態..."));
        QCOMPARE(w->list->recordCount(), 4);
        QTest::keyClick(w.get(), Qt::Key_F7);
        QCOMPARE(w->bsSkinStatusPanel1->text(), QStringLiteral("資料編輯狀態..."));
        QVERIFY(m_messages.log.isEmpty());
    }

    // The window has the post right, so F8 is not refused; it goes on to the dataset, whose own
    // error is shown in the box.
    void saveKeyOutsideEditReachesTheDatasetError()
    {
        auto w = openWindow(PowerRow{});
        QVERIFY(!w->dbSBtnSave->isEnabled());   // the key acts although the button is disabled
        QTest::keyClick(w.get(), Qt::Key_F8);
        QCOMPARE(m_messages.log.size(), 1);
        QVERIFY2(m_messages.log.first().contains(QLatin1String("not in edit or insert mode")),
                 qPrintable(m_messages.log.first()));
        QCOMPARE(w->list->changeCount(), 0);
    }

    void functionKeyActsWhileItsButtonIsDisabled()
    {
        auto w = openWindow(PowerRow{});
        w->list->edit();
        QVERIFY(!w->dbSBtnNew1->isEnabled());
        // Insert settles the unmodified edit and appends.
        QTest::keyClick(w.get(), Qt::Key_F5);
        QCOMPARE(w->list->state(), data::DatasetState::Insert);
        QVERIFY(m_messages.log.isEmpty());
    }

    void functionKeyWaitsForABoxOverTheWindow()
    {
        // The toolkit matches shortcuts before it blocks keys under a modal box: a function key that reaches the
        // window while a box is coming up must not act behind it.
        auto w = openWindow(PowerRow{});
        QMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("?"), QMessageBox::Ok, w.get());
        // Set before open(), which would otherwise make the box modal to its parent window only.
        box.setWindowModality(Qt::ApplicationModal);
        box.open();
        // open() returns at once, so the test waits until the box really is the active modal
        // widget.
        QTRY_COMPARE(QApplication::activeModalWidget(), &box);
        // Triggers the action directly, as a matched shortcut would, so the block has to come from
        // the window and not from key delivery.
        w->ActionNew->trigger();
        QCOMPARE(w->list->state(), data::DatasetState::Browse);
        box.accept();
        // The same call works once the box is gone, which shows that the box was what held it
        // back.
        w->ActionNew->trigger();
        QCOMPARE(w->list->state(), data::DatasetState::Insert);
    }

    void cancelAndRefreshAreNeverRefused()
    {
        auto w = openWindow(std::nullopt);
        w->Timer1->stop();
        w->setWindowTitle(QStringLiteral("視窗"));
        w->list->setRecNo(2);
        w->list->edit();
        w->list->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("changed"));
        QCOMPARE(w->windowTitle(), QStringLiteral("視窗 *"));   // the unsaved mark
        // Typing is not thrown away without a question; No keeps it, Yes cancels. No right is checked.
        const QStringList asked{QStringLiteral("confirm: 資料尚未存檔，確定要放棄修改嗎?")};
        m_messages.answer = false;
        QTest::keyClick(w.get(), Qt::Key_F9);
        QCOMPARE(m_messages.log, asked);
        QCOMPARE(w->list->state(), data::DatasetState::Edit);
        QCOMPARE(w->list->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("changed"));
        m_messages.log.clear();
        m_messages.answer = true;
        QTest::keyClick(w.get(), Qt::Key_F9);
        QCOMPARE(m_messages.log, asked);
        QCOMPARE(w->list->state(), data::DatasetState::Browse);
        QCOMPARE(w->list->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("two"));
        QCOMPARE(w->windowTitle(), QStringLiteral("視窗"));
        // An edit without typing is given up without a question.
        m_messages.log.clear();
        w->list->edit();
        QTest::keyClick(w.get(), Qt::Key_F9);
        QCOMPARE(w->list->state(), data::DatasetState::Browse);
        w->dbSBtnRefresh->click();
        QVERIFY(w->list->isActive());
        QCOMPARE(w->list->recNo(), 2);   // a re-read keeps the row
        QVERIFY(m_messages.log.isEmpty());
    }

    void buttonsEnableByPositionAndState_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("situation");
        // The names are compared as one joined string, so they must follow the order of the button
        // list in the test: New, Delete, Edit, Save, Cancel, Refresh, First, Prior, Next, Last.
        QTest::addColumn<QString>("enabled");
        QTest::newRow("at first") << 3 << "first" << "New Delete Edit Refresh Next Last";
        QTest::newRow("in the middle") << 3 << "middle" << "New Delete Edit Refresh First Prior Next Last";
        QTest::newRow("at last") << 3 << "last" << "New Delete Edit Refresh First Prior";
        QTest::newRow("editing") << 3 << "edit" << "Save Cancel";
        QTest::newRow("inserting") << 3 << "insert" << "Save Cancel";
        // With no rows there is nothing to delete, edit or move to, while a new row and a re-read
        // still make sense.
        QTest::newRow("empty") << 0 << "first" << "New Refresh";
        QTest::newRow("closed") << 3 << "closed" << "Refresh";
    }
    void buttonsEnableByPositionAndState()
    {
        QFETCH(int, rows);
        QFETCH(QString, situation);
        QFETCH(QString, enabled);
        // mid(0, 0) gives an empty list and mid(0, 3) the full one.
        auto w = openWindow(PowerRow{}, threeRows().mid(0, rows));
        data::Dataset& ds = *w->list;
        if (situation == QLatin1String("middle")) ds.next();
        if (situation == QLatin1String("last")) ds.last();
        if (situation == QLatin1String("edit")) ds.edit();
        if (situation == QLatin1String("insert")) ds.append();
        if (situation == QLatin1String("closed")) ds.close();
        // Lets pending events run before the buttons are read.
        QCoreApplication::processEvents();
        const QList<std::pair<const char*, frame::DbNavButton*>> buttons = {
            {"New", w->dbSBtnNew1}, {"Delete", w->dbSBtnDelete1}, {"Edit", w->dbSBtnEdit},
            {"Save", w->dbSBtnSave}, {"Cancel", w->dbSBtnCancel}, {"Refresh", w->dbSBtnRefresh},
            {"First", w->dbSBtnFirst}, {"Prior", w->dbSBtnPrior}, {"Next", w->dbSBtnNext},
            {"Last", w->dbSBtnLast}};
        QStringList on;
        for (const auto& [name, button] : buttons) {
            if (button->isEnabled())
                on << QString::fromLatin1(name);
        }
        QCOMPARE(on.join(u' '), enabled);
    }

    // From row 1 two clicks reach row 3; the third must leave the position there, with Prior as
    // the way back.
    void nextPastTheLastRowDisablesNextAndLast()
    {
        auto w = openWindow(PowerRow{});
        for (int i = 0; i < 3; ++i)
            w->dbSBtnNext->click();
        QCoreApplication::processEvents();
        QCOMPARE(w->list->recNo(), 3);
        QVERIFY(!w->dbSBtnNext->isEnabled());
        QVERIFY(!w->dbSBtnLast->isEnabled());
        QVERIFY(w->dbSBtnPrior->isEnabled());
    }

    void buttonsCarryTheirCaptionsAndNames()
    {
        auto w = openWindow(PowerRow{});
        QCOMPARE(w->dbSBtnNew1->objectName(), QStringLiteral("dbSBtnNew1"));
        QCOMPARE(w->dbSBtnNew1->text(), QStringLiteral("新增F5"));
        QCOMPARE(w->dbSBtnFirst->toolTip(), QStringLiteral("首筆記錄"));
        QCOMPARE(w->SpeedButtonN->text(), QStringLiteral("關閉"));
        QCOMPARE(w->ActionPost->shortcut(), QKeySequence(Qt::Key_F8));
        // Looks the children up by object name, so renaming the rights dataset or the panel breaks
        // this test even if the code still compiles.
        QVERIFY(w->findChild<QObject*>(QStringLiteral("CDS_Power")));
        QVERIFY(w->findChild<QWidget*>(QStringLiteral("bsSkinPanel4")));
    }

    void closeButtonEndsWithCancel()
    {
        auto w = openWindow(PowerRow{});
        // exec() blocks until the window closes, so the click is queued first and is delivered by
        // the loop that exec() runs.
        QTimer::singleShot(0, w.get(), [&] { w->SpeedButtonN->click(); });
        QCOMPARE(w->exec(), int(QDialog::Rejected));
    }
};

// Supplies main() with an application object and runs the test class. The moc include after it is
// needed because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
