// The grid's rows and paints: a row added arrives as one inserted row (the views keep their cursor and editor),
// and a change inside the grid repaints the cells it touched, nothing of the window behind or beside the grid.
#include "FrameTestSupport.h"

#include "data/DataSource.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/Errors.h"
#include "frame/FrameStyle.h"
#include "frame/MessagesHost.h"
#include "frame/controls/DbGrid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPixmapCache>
#include <QScreen>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using frametest::RecordingMessages;

namespace {

data::FieldDef textField(const char* name, int size)
{
    data::FieldDef def;
    def.name = QString::fromLatin1(name);
    def.size = size;
    return def;
}

class Host : public QWidget, public frame::MessagesHost {
public:
    frame::Messages& messages() const override { return const_cast<RecordingMessages&>(recorded); }
    RecordingMessages recorded;
};

// `rows` lines, each with its position, a code and a name, as the line grid shows them.
QList<QVector<QVariant>> lineRows(int rows)
{
    QList<QVector<QVariant>> list;
    for (int i = 1; i <= rows; ++i)
        list.append({QString::number(i), QStringLiteral("C%1").arg(i), QStringLiteral("n%1").arg(i)});
    return list;
}

// A window as the bill window holds its grid: styled by the frame's sheet, a label above the grid and one below.
struct Window {
    explicit Window(int rows)
    {
        lines.openWith({textField("POS", 5), textField("CODE", 10), textField("NAME", 8)}, lineRows(rows));
        source.setDataset(&lines);
        host.setStyleSheet(frame::frameStyleSheet());
        auto* layout = new QVBoxLayout(&host);
        above = new QLabel(QStringLiteral("above"), &host);
        layout->addWidget(above);
        grid = new frame::DbGrid(QStringLiteral("grid"), &host);
        layout->addWidget(grid);
        below = new QLabel(QStringLiteral("below"), &host);
        layout->addWidget(below);
        grid->setColumns({QStringLiteral("POS"), QStringLiteral("CODE"), QStringLiteral("NAME")});
        grid->setColumnReadOnly(QStringLiteral("POS"), true);
        grid->setDataSource(&source);
        host.resize(400, 300);
    }
    data::Dataset lines{QStringLiteral("CDS_Lines")};
    data::DataSource source{QStringLiteral("DataSource1")};
    Host host;   // last: its controls go before the dataset they show
    QLabel* above = nullptr;
    QLabel* below = nullptr;
    frame::DbGrid* grid = nullptr;
};

// Counts the paint events each watched widget gets, with the area they cover.
class PaintCounter : public QObject {
public:
    void watch(QWidget* w, const QString& name)
    {
        w->installEventFilter(this);
        m_names.insert(w, name);
    }
    void clear()
    {
        m_counts.clear();
        m_rects.clear();
    }
    int count(const QString& name) const { return m_counts.value(name); }
    // The watched widgets that were painted, by name.
    QStringList painted() const
    {
        QStringList names = m_counts.keys();
        names.sort();
        return names;
    }
    QRect rect(const QString& name) const { return m_rects.value(name); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const QString name = m_names.value(watched);
            ++m_counts[name];
            m_rects[name] |= static_cast<QPaintEvent*>(event)->rect();
        }
        return false;
    }

private:
    QHash<QObject*, QString> m_names;
    QHash<QString, int> m_counts;
    QHash<QString, QRect> m_rects;
};

void showActive(QWidget* w)
{
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Lets every queued call and pending paint run.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
}

void typeIntoGrid(frame::DbGrid* grid, const QString& text)
{
    for (const QChar c : text) {
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = focus && grid->viewport()->isAncestorOf(focus) ? focus : grid;
        QTest::keyClick(target, c.toLatin1());
    }
}

void pressEnter(frame::DbGrid* grid)
{
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && grid->isAncestorOf(focus) ? focus : grid, Qt::Key_Return);
}

} // namespace

class GridPaintTest : public QObject {
    Q_OBJECT
private slots:
    // A row appended or inserted reaches the views as that one row: a view keeps its current cell and the editor
    // open in it, where a reset of the model would have dropped both.
    void rowAddedKeepsTheViewsCursorAndEditor_data()
    {
        QTest::addColumn<bool>("appendAtEnd");
        QTest::newRow("append") << true;
        QTest::newRow("insert") << false;
    }
    void rowAddedKeepsTheViewsCursorAndEditor()
    {
        QFETCH(bool, appendAtEnd);
        data::Dataset lines{QStringLiteral("CDS_Lines")};
        lines.openWith({textField("POS", 5), textField("CODE", 10), textField("NAME", 8)}, lineRows(3));
        data::DatasetModel model(&lines);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTableView view;
        view.setModel(&model);
        showActive(&view);
        lines.setRecNo(3);
        const QModelIndex cell = model.index(0, 2);
        view.setCurrentIndex(cell);
        view.edit(cell);
        QPointer<QWidget> editor = QApplication::focusWidget();
        QVERIFY(editor && view.viewport()->isAncestorOf(editor));

        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        if (appendAtEnd)
            lines.append();
        else
            lines.insert();   // before the current row, the third
        QCOMPARE(reset.count(), 0);
        QCOMPARE(inserted.count(), 1);
        const int at = appendAtEnd ? 3 : 2;
        QCOMPARE(inserted.at(0).at(1).toInt(), at);
        QCOMPARE(inserted.at(0).at(2).toInt(), at);
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(view.currentIndex(), model.index(0, 2));
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(view.indexWidget(view.currentIndex()), editor.data());
        // The rows after an inserted one show what their rows hold now.
        QCOMPARE(model.index(3, 1).data().toString(), appendAtEnd ? QString() : QStringLiteral("C3"));

        // Given up, the row goes again and the views follow.
        lines.cancel();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(2, 1).data().toString(), QStringLiteral("C3"));
    }

    // A new-record rule that refuses leaves the list as it was, and the model with it.
    void refusedNewRowLeavesTheModelAsItWas()
    {
        data::Dataset lines{QStringLiteral("CDS_Lines")};
        lines.openWith({textField("POS", 5), textField("CODE", 10), textField("NAME", 8)}, lineRows(2));
        data::DatasetModel model(&lines);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        lines.onNewRecord = [](data::Dataset&) { throw data::Abort(); };
        QVERIFY_THROWS_EXCEPTION(data::Abort, lines.append());
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(lines.recordCount(), 2);
        lines.onNewRecord = nullptr;
        lines.append();
        QCOMPARE(model.rowCount(), 3);
    }

    // Down on the last line: the new line is one inserted row, and the cursor still goes to its code column.
    void downAppendsOneRowAndEntersItAtItsCode()
    {
        Window w(3);
        showActive(&w.host);
        w.grid->setFocus();
        w.grid->setCurrentIndex(w.grid->model()->index(2, 2));
        QSignalSpy reset(w.grid->model(), &QAbstractItemModel::modelReset);
        QTest::keyClick(w.grid, Qt::Key_Down);
        QTRY_COMPARE(w.grid->currentIndex().row(), 3);
        QCOMPARE(w.grid->currentIndex().column(), w.grid->columnOfField(QStringLiteral("CODE")));
        QCOMPARE(reset.count(), 0);
        QCOMPARE(w.lines.state(), data::DatasetState::Insert);
        typeIntoGrid(w.grid, QStringLiteral("N1"));
        pressEnter(w.grid);
        QTRY_COMPARE(w.grid->currentIndex().column(), w.grid->columnOfField(QStringLiteral("NAME")));
        QCOMPARE(w.lines.fieldByName(QStringLiteral("CODE")).asString(), QStringLiteral("N1"));
        QVERIFY(w.host.recorded.log.isEmpty());
    }

    // The grid's scroll bars are kept as pictures: as lines are added (the range grows, the handle shrinks and
    // then stays, at the end or not) the picture a bar gets from the cache is the one it draws afresh.
    void scrollBarPicturesFollowTheRange()
    {
        Window w(10);
        w.host.resize(300, 200);
        showActive(&w.host);
        QScrollBar* bar = w.grid->verticalScrollBar();
        struct State { int maximum, value; };
        QList<State> states;
        for (int maximum = 1; maximum < 300; maximum += 3)
            for (const int value : {maximum, maximum - 1, maximum / 2, 0})
                states.append({maximum, value});
        const auto shown = [bar](const State& s) {
            bar->setRange(0, s.maximum);
            bar->setPageStep(5);
            bar->setValue(s.value);
            return bar->grab().toImage();
        };
        QList<QImage> fresh;
        for (const State& s : states) {
            QPixmapCache::clear();
            fresh.append(shown(s));
        }
        // One cache through every state, as a clerk's lines go by.
        QPixmapCache::clear();
        for (qsizetype i = 0; i < states.size(); ++i)
            QVERIFY2(shown(states[i]) == fresh[i],
                     qPrintable(QStringLiteral("range 0-%1 at %2").arg(states[i].maximum).arg(states[i].value)));
    }

    // What a typed cell, Enter and Down change lies inside the grid: the window behind it and the widgets beside
    // it are not painted again, nor are the grid's headers for a cell stored in place.
    void changesInsideTheGridPaintNothingOutsideIt()
    {
        Window w(40);   // more lines than fit: the grid scrolls as lines are added
        showActive(&w.host);
        w.grid->setFocus();
        w.grid->setCurrentIndex(w.grid->model()->index(39, 1));
        w.grid->scrollToBottom();
        settle();

        PaintCounter paints;
        paints.watch(&w.host, QStringLiteral("window"));
        paints.watch(w.above, QStringLiteral("above"));
        paints.watch(w.below, QStringLiteral("below"));
        paints.watch(w.grid, QStringLiteral("grid frame"));
        paints.watch(w.grid->horizontalHeader()->viewport(), QStringLiteral("column titles"));
        paints.watch(w.grid->verticalHeader()->viewport(), QStringLiteral("row numbers"));
        paints.watch(w.grid->viewport(), QStringLiteral("cells"));

        // A cell typed and stored.
        typeIntoGrid(w.grid, QStringLiteral("Z9"));
        pressEnter(w.grid);
        QTRY_COMPARE(w.grid->currentIndex().column(), 2);
        settle();
        const int rowHeight = w.grid->rowHeight(0);
        QCOMPARE(paints.count(QStringLiteral("window")), 0);
        QCOMPARE(paints.count(QStringLiteral("above")), 0);
        QCOMPARE(paints.count(QStringLiteral("below")), 0);
        QCOMPARE(paints.count(QStringLiteral("column titles")), 0);
        QVERIFY(paints.rect(QStringLiteral("cells")).height() <= rowHeight);   // the row typed into

        // Lines added at the end with Down: the grid scrolls, still inside itself.
        for (int line = 40; line < 44; ++line) {
            paints.clear();
            QTest::keyClick(w.grid, Qt::Key_Down);
            QTRY_COMPARE(w.grid->currentIndex().row(), line);
            settle();
            QCOMPARE(paints.count(QStringLiteral("window")), 0);
            QCOMPARE(paints.count(QStringLiteral("above")), 0);
            QCOMPARE(paints.count(QStringLiteral("below")), 0);
            // The rows above moved up as they were drawn: the row left and the new row are drawn again.
            QVERIFY(paints.rect(QStringLiteral("cells")).height() <= 2 * rowHeight);
            // And what shows is what the grid draws afresh: nothing left over from before the move.
            const QPoint at = w.grid->viewport()->mapTo(&w.host, QPoint(0, 0));
            const QImage shown = w.host.screen()
                                     ->grabWindow(w.host.winId(), at.x(), at.y(), w.grid->viewport()->width(),
                                                  w.grid->viewport()->height())
                                     .toImage()
                                     .convertToFormat(QImage::Format_RGB32);
            const QImage fresh = w.grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(shown.size(), fresh.size());
            QVERIFY2(shown == fresh, qPrintable(QStringLiteral("line %1").arg(line)));
            // The new line gets a code, so that Down adds the next one.
            typeIntoGrid(w.grid, QStringLiteral("N%1").arg(line));
            pressEnter(w.grid);
            QTRY_COMPARE(w.grid->currentIndex().column(), 2);
        }
    }
};

QTEST_MAIN(GridPaintTest)
#include "grid_paint_test.moc"
