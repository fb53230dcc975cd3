// Bound controls over an in-memory dataset: storing, refusals, auto-edit, the grid's keys and cursor, message boxes.
#include "FrameTestSupport.h"

#include "data/DataSource.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/Errors.h"
#include "frame/MessagesHost.h"
#include "frame/WidgetMessages.h"
#include "frame/controls/DbComboBox.h"
#include "frame/controls/DbEdit.h"
#include "frame/controls/DbGrid.h"
#include "frame/controls/DbMemo.h"
#include "frame/controls/DbRadioGroup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using frametest::RecordingMessages;

namespace {

// Drives bound controls over small datasets in memory, and the message boxes on their own. A
// typical test builds a Fixture, binds a control to its data source, sends keys or input-method
// text, and compares the control, the field's value and the dataset's state. Messages go to the
// recorder in the host window, so a refusal is read from its log and no box opens. The grid tests
// that type find the cell editor through the application's focus widget, which is why they wait
// for an active window first.
data::FieldDef textField(const char* name, int size)
{
    data::FieldDef def;
    def.name = QString::fromLatin1(name);
    def.size = size;
    return def;
}

// A window that answers for the user.
class Host : public QWidget, public frame::MessagesHost {
public:
    // The interface is const but hands out a reference that can be written to; the cast is valid
    // because the hosts here are not const objects.
    frame::Messages& messages() const override { return const_cast<RecordingMessages&>(recorded); }
    RecordingMessages recorded;
};

// Two records, A1/one/0 and A2/two/1, with the first one current after opening. The field sizes
// 10, 8 and 1 are the limits that the typing tests run into.
struct Fixture {
    Fixture()
    {
        list.openWith({textField("CODE", 10), textField("NAME", 8), textField("KIND", 1)},
                      {{QStringLiteral("A1"), QStringLiteral("one"), QStringLiteral("0")},
                       {QStringLiteral("A2"), QStringLiteral("two"), QStringLiteral("1")}});
        source.setDataset(&list);
        // The host owns this layout as its parent; tests reach it through host.layout().
        new QVBoxLayout(&host);
    }
    data::Field& field(const char* name) { return list.fieldByName(QString::fromLatin1(name)); }
    data::Dataset list{QStringLiteral("CDS_List")};
    data::DataSource source{QStringLiteral("DataSource1")};
    Host host;   // last: its controls go before the dataset they show
};

// Delivers the text as an input method would, in one commit. Characters such as 中 arrive this way,
// and it exercises inputMethodEvent where key clicks exercise keyPressEvent.
void typeText(QWidget* w, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(w, &event);
}

// The first key opens the cell editor; the rest go to the editor, as a user's typing would.
void typeIntoGrid(frame::DbGrid* grid, const QString& text)
{
    for (const QChar c : text) {
        // Asked again for each character, because the focus moves to the editor after the first
        // one.
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = focus && grid->viewport()->isAncestorOf(focus) ? focus : grid;
        QTest::keyClick(target, c.toLatin1());
    }
}

// Sends Return to the open cell editor, or to the grid itself when no editor has the focus.
void pressEnter(frame::DbGrid* grid)
{
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && grid->isAncestorOf(focus) ? focus : grid, Qt::Key_Return);
}

void showActive(QWidget* w)
{
    w->show();
    w->activateWindow();
    // focusWidget() gives nothing useful until the window is active, and typeIntoGrid and
    // pressEnter depend on it.
    QVERIFY(QTest::qWaitForWindowActive(w));
}

} // namespace

class ControlsTest : public QObject {
    Q_OBJECT
private slots:
    void editStoresTypedTextAndRefusalKeepsOldValue()
    {
        Fixture f;
        // The handler reads the new text from the field itself. It gives its own warning and
        // throws data::Abort, which adds no message, so the log is expected to hold that single
        // line.
        f.field("NAME").onValidate = [&f](data::Field& fld) {
            if (fld.asString() == QLatin1String("BAD")) {
                f.host.recorded.warning(QStringLiteral("refused"));
                throw data::Abort();
            }
        };
        auto* edit = new frame::DbEdit(QStringLiteral("edName"), &f.host);
        f.host.layout()->addWidget(edit);
        edit->bind(&f.source, QStringLiteral("NAME"));
        f.host.show();
        edit->setFocus();
        QCOMPARE(edit->text(), QStringLiteral("one"));

        // Typing replaces the selected text; mixed with "one" it would not equal "BAD" and the
        // handler would let it pass.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("BAD"));
        QCOMPARE(f.list.state(), data::DatasetState::Edit);   // the first keystroke started the edit
        // Return stores the text. After the refusal both the field and the box must be back at
        // "one".
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(f.host.recorded.log, QStringList{QStringLiteral("warning: refused")});
        QCOMPARE(f.field("NAME").asString(), QStringLiteral("one"));
        QCOMPARE(edit->text(), QStringLiteral("one"));

        // A second round shows that the box still works after a refusal.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("good"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(f.field("NAME").asString(), QStringLiteral("good"));
    }

    // A refused text stays in the combo for correcting. Another window taking the focus for a while (the message
    // box of a later command) does not store it again, since storing it repeats what the refused assignment did;
    // the clerk leaving the box does, as does Enter.
    void comboKeepsARefusedTextUntilTheClerkLeavesIt()
    {
        Fixture f;
        int assignments = 0;
        f.field("NAME").onValidate = [&](data::Field& fld) {
            ++assignments;
            if (fld.asString().endsWith(QLatin1String("BAD"))) {
                f.host.recorded.warning(QStringLiteral("refused"));
                throw data::Abort();
            }
        };
        auto* combo = new frame::DbComboBox(QStringLiteral("cbName"), frame::DbComboBox::Style::DropDown, &f.host);
        auto* other = new QLineEdit(&f.host);
        f.host.layout()->addWidget(combo);
        f.host.layout()->addWidget(other);
        combo->bind(&f.source, QStringLiteral("NAME"));
        showActive(&f.host);
        combo->setFocus();
        QTest::keyClicks(combo, QStringLiteral("BAD"));
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(assignments, 1);
        QVERIFY(combo->holdsRefusedText());
        QCOMPARE(combo->currentText(), QStringLiteral("oneBAD"));

        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(combo, &away);
        QCOMPARE(assignments, 1);
        QCOMPARE(combo->currentText(), QStringLiteral("oneBAD"));

        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(assignments, 2);
        QCOMPARE(f.host.recorded.log,
                 (QStringList{QStringLiteral("warning: refused"), QStringLiteral("warning: refused")}));
        QCOMPARE(f.field("NAME").asString(), QStringLiteral("one"));
    }

    void refusedEditDropsTheKeystroke()
    {
        Fixture f;
        // Throwing here keeps the dataset out of edit state, so the key and the input-method text
        // must both be dropped before they reach the box.
        f.list.beforeEdit = [](data::Dataset&) { throw data::Abort(); };
        auto* edit = new frame::DbEdit(QStringLiteral("edName"), &f.host);
        edit->bind(&f.source, QStringLiteral("NAME"));
        f.host.show();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("x"));
        typeText(edit, QStringLiteral("中"));
        QCOMPARE(edit->text(), QStringLiteral("one"));
        QCOMPARE(f.list.state(), data::DatasetState::Browse);
    }

    void editLimitsBytesAndCase_data()
    {
        QTest::addColumn<bool>("upper");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // A maxBytes of 0 leaves the field's own size in force: NAME holds 8, so the last row
        // keeps 8 of its 11 digits. With a limit of 5, 中文 takes 4 bytes and a third character
        // would need 6.
        QTest::newRow("capitals") << true << 0 << "ab1c" << "AB1C";
        QTest::newRow("explicit byte limit") << false << 4 << "abcdef" << "abcd";
        QTest::newRow("double-byte characters count two") << false << 5 << "中文字" << "中文";
        QTest::newRow("field size as limit") << false << 0 << "12345678901" << "12345678";
    }
    void editLimitsBytesAndCase()
    {
        QFETCH(bool, upper);
        QFETCH(int, maxBytes);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Fixture f;
        auto* edit = new frame::DbEdit(QStringLiteral("edName"), &f.host);
        edit->bind(&f.source, QStringLiteral("NAME"));
        edit->setUpperCase(upper);
        edit->setMaxBytes(maxBytes);
        f.host.show();
        edit->setFocus();
        edit->selectAll();
        // Sent one character at a time, so the limit is met in the middle of the text: with 4
        // bytes, a to d go in, then e and f are refused one by one.
        for (const QChar c : typed)
            typeText(edit, QString(c));
        QCOMPARE(edit->text(), shown);
    }

    // The combo, the memo and a grid cell hold no more than the column either (NAME holds 8 bytes).
    void everyBoxLimitsTheColumnsBytes()
    {
        Fixture f;
        auto* combo = new frame::DbComboBox(QStringLiteral("cbName"), frame::DbComboBox::Style::DropDown, &f.host);
        combo->bind(&f.source, QStringLiteral("NAME"));
        auto* memo = new frame::DbMemo(QStringLiteral("mmName"), &f.host);
        memo->bind(&f.source, QStringLiteral("NAME"));
        auto* grid = new frame::DbGrid(QStringLiteral("grid"), &f.host);
        grid->setColumns({QStringLiteral("CODE"), QStringLiteral("NAME")});
        grid->setDataSource(&f.source);
        for (QWidget* w : std::initializer_list<QWidget*>{combo, memo, grid})
            f.host.layout()->addWidget(w);
        showActive(&f.host);

        combo->setFocus();
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo, QStringLiteral("123456789"));
        // The old "one" is still there: 3 bytes and five digits make 8, and the digits 6 to 9 are
        // refused.
        QCOMPARE(combo->currentText(), QStringLiteral("one12345"));
        // The box is full, so a two-byte character is refused as well.
        typeText(combo, QStringLiteral("中"));
        QCOMPARE(combo->currentText(), QStringLiteral("one12345"));
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(f.field("NAME").asString(), QStringLiteral("one12345"));

        memo->setFocus();
        memo->selectAll();
        QTest::keyClicks(memo, QStringLiteral("abcdefghij"));
        // The memo takes each letter first and cuts it back in keepWithinColumn, so i and j vanish
        // again.
        QCOMPARE(memo->toPlainText(), QStringLiteral("abcdefgh"));

        // Drops the edit begun in the combo before the grid has its turn.
        f.list.cancel();
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, grid->columnOfField(QStringLiteral("NAME"))));
        typeIntoGrid(grid, QStringLiteral("ABCDEFGHIJK"));
        // The editor exists only once a key has opened it, and it is found by its focus.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("ABCDEFGH"));
    }

    void gridEnterStoresTheCellAndMovesOneColumnOn()
    {
        Fixture f;
        auto* grid = new frame::DbGrid(QStringLiteral("grid"), &f.host);
        f.host.layout()->addWidget(grid);
        grid->setColumns({QStringLiteral("CODE"), QStringLiteral("NAME")});
        grid->setDataSource(&f.source);
        // The grid also offers its column fields, in order, as a property.
        QCOMPARE(grid->property("fieldNames").toStringList(), (QStringList{"CODE", "NAME"}));
        showActive(&f.host);
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(1, 0));
        // Model rows count from 0 and record numbers from 1, so row 1 is record 2.
        QCOMPARE(f.list.recNo(), 2);
        typeIntoGrid(grid, QStringLiteral("Z9"));
        pressEnter(grid);
        // Waits with the event loop running, since the move may come after the key event has
        // returned.
        QTRY_COMPARE(grid->currentIndex().column(), 1);
        QCOMPARE(f.field("CODE").asString(), QStringLiteral("Z9"));
        // Return goes sideways, so the row stays the same.
        QCOMPARE(grid->currentIndex().row(), 1);
        QVERIFY(f.host.recorded.log.isEmpty());
    }

    // Each cell's editor has that cell's limit and button only, and only what is typed into it, whichever cell was
    // typed into before.
    void gridEditorOfACellCarriesNothingFromTheCellBefore()
    {
        Fixture f;
        auto* grid = new frame::DbGrid(QStringLiteral("grid"), &f.host);
        f.host.layout()->addWidget(grid);
        grid->setColumns({QStringLiteral("CODE"), QStringLiteral("NAME"), QStringLiteral("KIND")});
        grid->setColumnButton(QStringLiteral("CODE"), true);
        grid->setDataSource(&f.source);
        showActive(&f.host);
        grid->setFocus();
        // Moves to the cell, types into it and returns whatever line edit then has the focus; null
        // when no editor opened.
        const auto editorAfterTyping = [grid](int row, const char* field, const QString& text) {
            grid->setCurrentIndex(grid->model()->index(row, grid->columnOfField(QString::fromLatin1(field))));
            typeIntoGrid(grid, text);
            return qobject_cast<QLineEdit*>(QApplication::focusWidget());
        };
        // The cases go from a wide column to narrower ones, back to CODE and then to NAME again,
        // so that a limit, button or text left from the cell before would show. X1234567890 has 11
        // characters and CODE holds 10, so its last 0 is dropped; KIND keeps one 7 of two.
        struct Case {
            int row;
            const char* field;
            QString typed, shown;
            // A button in a line edit is one of its actions: 1 for CODE, which was given a column
            // button, and 0 for the others.
            int buttons;
        } cases[] = {
            {0, "CODE", QStringLiteral("X1234567890"), QStringLiteral("X123456789"), 1},
            {0, "NAME", QStringLiteral("ABCDEFGHIJ"), QStringLiteral("ABCDEFGH"), 0},
            {1, "KIND", QStringLiteral("77"), QStringLiteral("7"), 0},
            {1, "CODE", QStringLiteral("Q"), QStringLiteral("Q"), 1},
            {0, "NAME", QStringLiteral("N"), QStringLiteral("N"), 0},
        };
        for (const Case& c : cases) {
            QLineEdit* editor = editorAfterTyping(c.row, c.field, c.typed);
            // The field name tells which case failed.
            QVERIFY2(editor, c.field);
            QCOMPARE(editor->text(), c.shown);
            QCOMPARE(int(editor->actions().size()), c.buttons);
            pressEnter(grid);
            // The next case must not start while the old editor has the focus, or its text would
            // go there.
            QTRY_VERIFY(!grid->viewport()->isAncestorOf(QApplication::focusWidget()));
        }
        // The last case wrote over the ABCDEFGH stored in this cell by the second. Rows and
        // columns of valueAt count from 0.
        QCOMPARE(f.list.valueAt(0, 1).toString(), QStringLiteral("N"));
        QCOMPARE(f.list.valueAt(1, 0).toString(), QStringLiteral("Q"));
        QCOMPARE(f.list.valueAt(1, 2).toString(), QStringLiteral("7"));
    }

    void gridReadOnlyColumnAndRefusedCell()
    {
        Fixture f;
        // Unlike data::Abort, this error carries a text, which is expected in the log as an error
        // message.
        f.field("NAME").onValidate = [](data::Field&) { throw data::Error(QStringLiteral("no names")); };
        auto* grid = new frame::DbGrid(QStringLiteral("grid"), &f.host);
        grid->setColumns({QStringLiteral("CODE"), QStringLiteral("NAME")});
        grid->setColumnReadOnly(QStringLiteral("CODE"), true);
        grid->setDataSource(&f.source);
        showActive(&f.host);
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        // CODE is read-only, so the key must have no effect.
        typeIntoGrid(grid, QStringLiteral("Q"));
        QCOMPARE(f.list.state(), data::DatasetState::Browse);   // no editor, no edit state
        grid->setCurrentIndex(grid->model()->index(0, 1));
        typeIntoGrid(grid, QStringLiteral("Q"));
        pressEnter(grid);
        QTRY_COMPARE(f.host.recorded.log, QStringList{QStringLiteral("error: no names")});
        // The refused Q must be gone from the dataset and from what the grid's model shows.
        QCOMPARE(f.list.valueAt(0, 1).toString(), QStringLiteral("one"));
        QCOMPARE(grid->model()->index(0, 1).data().toString(), QStringLiteral("one"));
    }

    void gridDownAppendsAndLeavingTheRowPostsIt()
    {
        Fixture f;
        auto* grid = new frame::DbGrid(QStringLiteral("grid"), &f.host);
        grid->setColumns({QStringLiteral("CODE"), QStringLiteral("NAME")});
        grid->setDataSource(&f.source);
        showActive(&f.host);
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(1, 0));
        // Row 1 is the last one, so Down appends a third record in insert state.
        QTest::keyClick(grid, Qt::Key_Down);
        QTRY_COMPARE(grid->currentIndex().row(), 2);
        QCOMPARE(f.list.state(), data::DatasetState::Insert);
        QTest::keyClick(grid, Qt::Key_Down);   // an untouched new row is not followed by another
        QCOMPARE(f.list.recordCount(), 3);
        typeIntoGrid(grid, QStringLiteral("N1"));
        pressEnter(grid);
        QTRY_COMPARE(grid->currentIndex().column(), 1);
        // Leaving the new row posts it: the state returns to Browse, the count stays 3 and N1 is
        // kept.
        QTest::keyClick(grid, Qt::Key_Up);
        QTRY_COMPARE(f.list.recNo(), 2);
        QCOMPARE(f.list.state(), data::DatasetState::Browse);
        QCOMPARE(f.list.recordCount(), 3);
        QCOMPARE(f.list.valueAt(2, 0).toString(), QStringLiteral("N1"));
    }

    // While the row being left is checked (a warning of its post shows), that row is the one selected; afterwards
    // the cell the cursor went to. Esc on a row with typing asks the row-cancel check first.
    void leftRowIsSelectedWhileItsCheckSpeaksAndEscAsksFirst()
    {
        Fixture f;
        auto* grid = new frame::DbGrid(QStringLiteral("grid"), &f.host);
        grid->setColumns({QStringLiteral("CODE"), QStringLiteral("NAME")});
        grid->setDataSource(&f.source);
        showActive(&f.host);
        QList<int> selectedWhileWarned;
        f.list.beforePost = [&](data::Dataset&) {
            for (const QModelIndex& index : grid->selectionModel()->selectedIndexes())
                selectedWhileWarned << index.row();
            f.host.recorded.warning(QStringLiteral("check"));
        };
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 1));
        typeIntoGrid(grid, QStringLiteral("N2"));
        pressEnter(grid);   // on to the next row's code: the row left is posted
        QTRY_COMPARE(f.list.recNo(), 2);
        QCOMPARE(f.list.valueAt(0, 1).toString(), QStringLiteral("N2"));
        QCOMPARE(selectedWhileWarned, (QList<int>{0, 0}));   // both cells of row 0, the row left
        QCOMPARE(f.host.recorded.log, QStringList{QStringLiteral("warning: check")});
        QCOMPARE(grid->selectionModel()->selectedIndexes(), (QModelIndexList{grid->model()->index(1, 0)}));
        f.list.beforePost = nullptr;

        int asked = 0;
        bool keep = true;
        grid->setRowCancelCheck([&] {
            ++asked;
            return !keep;
        });
        typeIntoGrid(grid, QStringLiteral("X"));
        pressEnter(grid);
        QTRY_VERIFY(f.list.isModified());
        QTest::keyClick(grid, Qt::Key_Escape);
        QCOMPARE(asked, 1);
        QCOMPARE(f.list.state(), data::DatasetState::Edit);
        keep = false;
        QTest::keyClick(grid, Qt::Key_Escape);
        QCOMPARE(asked, 2);
        QCOMPARE(f.list.state(), data::DatasetState::Browse);
        QCOMPARE(f.list.valueAt(1, 0).toString(), QStringLiteral("A2"));
    }

    void typingIntoAnEmptyGridLandsInTheFirstColumnThatTakesIt()
    {
        data::Dataset lines{QStringLiteral("CDS_Lines")};
        // Three fields and no rows, so the first key has to create the record as well as open an
        // editor.
        lines.openWith({textField("POS", 5), textField("CODE", 10), textField("NAME", 8)}, {});
        data::DataSource source{QStringLiteral("DataSource2")};
        source.setDataset(&lines);
        // Declared after the dataset and the source, so the grid is destroyed before what it
        // shows.
        Host host;
        new QVBoxLayout(&host);
        auto* grid = new frame::DbGrid(QStringLiteral("grid"), &host);
        host.layout()->addWidget(grid);
        grid->setColumns({QStringLiteral("POS"), QStringLiteral("CODE"), QStringLiteral("NAME")});
        grid->setColumnReadOnly(QStringLiteral("POS"), true);   // a position column, as the line grid has
        grid->setDataSource(&source);
        showActive(&host);
        grid->setFocus();
        typeIntoGrid(grid, QStringLiteral("A1"));
        pressEnter(grid);
        // A1 passes over the read-only POS in column 0 and lands in CODE, column 1; Return then
        // moves on to NAME, column 2.
        QTRY_COMPARE(grid->currentIndex().column(), 2);
        QCOMPARE(lines.recordCount(), 1);
        QCOMPARE(lines.fieldByName(QStringLiteral("CODE")).asString(), QStringLiteral("A1"));
        QVERIFY(host.recorded.log.isEmpty());
    }

    void gridFollowsTheCursorBothWays()
    {
        Fixture f;
        auto* grid = new frame::DbGrid(QStringLiteral("grid"), &f.host);
        grid->setDataSource(&f.source);
        f.host.show();
        // From dataset to grid: the move to the last record must select row 1.
        f.list.last();
        QTRY_COMPARE(grid->currentIndex().row(), 1);
        // From grid to dataset: choosing row 0 makes record 1 current by the time the call
        // returns.
        grid->setCurrentIndex(grid->model()->index(0, 1));
        QCOMPARE(f.list.recNo(), 1);
    }

    void radioGroupStoresValuesAndFollowsTheRecord()
    {
        Fixture f;
        auto* group = new frame::DbRadioGroup(QStringLiteral("rgKind"), QStringLiteral("稅別"), &f.host);
        group->setItems({QStringLiteral("應稅"), QStringLiteral("免稅")}, {QStringLiteral("0"), QStringLiteral("1")});
        group->bind(&f.source, QStringLiteral("KIND"));
        int changes = 0;
        // Connected after binding, so the first display of item 0 is not counted.
        connect(group, &frame::DbRadioGroup::changed, this, [&] { ++changes; });
        QCOMPARE(group->itemIndex(), 0);
        // Record A2 has KIND 1, the value of the second item.
        f.list.next();
        QCOMPARE(group->itemIndex(), 1);
        // Goes the way of a click: edit state first, then "0" is stored.
        QVERIFY(group->chooseItem(0));
        QCOMPARE(f.field("KIND").asString(), QStringLiteral("0"));
        QCOMPARE(f.list.state(), data::DatasetState::Edit);
        // One change for the move and one for the choice. The refreshes around the store add none,
        // because showIndex emits only when the index differs from the one shown before.
        QCOMPARE(changes, 2);
    }

    void messageBoxesAreNamedAndAnswered_data()
    {
        // The kind picks the call in the switch of the test; icon and answer hold QMessageBox
        // values as plain int. Boxes that ask nothing expect true, the value that got starts with.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("result");
        QTest::newRow("plain") << 0 << int(QMessageBox::Information) << int(QMessageBox::Ok) << true;
        QTest::newRow("warning") << 1 << int(QMessageBox::Warning) << int(QMessageBox::Ok) << true;
        QTest::newRow("confirm yes") << 2 << int(QMessageBox::Question) << int(QMessageBox::Yes) << true;
        QTest::newRow("confirm no") << 2 << int(QMessageBox::Question) << int(QMessageBox::No) << false;
        QTest::newRow("error") << 3 << int(QMessageBox::Critical) << int(QMessageBox::Ok) << true;
    }
    void messageBoxesAreNamedAndAnswered()
    {
        QFETCH(int, kind);
        QFETCH(int, icon);
        QFETCH(int, answer);
        QFETCH(bool, result);
        int seenIcon = -1;
        QString seenName;
        // Set up before the box opens, because the call that shows it does not return until it is
        // answered; the timer fires inside the box's own event loop.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            // Read before the click, which closes the box. Had no box been found, seenIcon would
            // stay at -1 and match no row.
            seenIcon = box->icon();
            seenName = box->objectName();
            box->button(QMessageBox::StandardButton(answer))->click();
        });
        frame::WidgetMessages messages;
        bool got = true;
        switch (kind) {
        case 0: messages.plain(QStringLiteral("權限不足...!")); break;
        case 1: messages.warning(QStringLiteral("w")); break;
        // The one call with an answer: Yes gives true and No gives false.
        case 2: got = messages.confirm(QStringLiteral("q")); break;
        default: messages.error(QStringLiteral("e")); break;
        }
        QCOMPARE(seenName, QStringLiteral("messageBox"));
        QCOMPARE(seenIcon, icon);
        QCOMPARE(got, result);
    }
};

// Supplies main() with the QApplication that widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
