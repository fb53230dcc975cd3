// The grid's keys for working lines by keyboard alone: the context menu, Home, characters typed where no cell takes
// them, Esc on a row with typing in it, and the row marked while it is being left.
#include "frame/controls/DbGrid.h"

#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "frame/Guard.h"
#include "frame/WidgetMessages.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>

namespace frame {

bool DbGrid::navigationKey(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool menuKey = (event->key() == Qt::Key_Menu && mods == Qt::NoModifier)
        || (event->key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
    if (menuKey) {
        event->accept();
        // A popup already open (the window system's own context-menu event for the same key) has the keyboard.
        if (!QApplication::activePopupWidget())
            openContextMenuByKey();
        return true;
    }
    if (event->key() == Qt::Key_Home && mods == Qt::NoModifier && state() != EditingState && m_model) {
        const QModelIndex current = currentIndex();
        const int column = firstTypingColumn();
        if (!current.isValid() || column < 0)
            return false;
        moveToCell(current.row(), column);
        event->accept();
        return true;
    }
    return false;
}

void DbGrid::openContextMenuByKey()
{
    if (contextMenuPolicy() != Qt::CustomContextMenu)
        return;
    // Under the current cell, as a click on it would; an empty grid opens it at its top left.
    const QModelIndex current = currentIndex();
    const QPoint pos = current.isValid() ? visualRect(current).bottomLeft() : QPoint(0, 0);
    emit customContextMenuRequested(pos);
}

bool DbGrid::cancelRowByKey()
{
    data::Dataset* ds = dataset();
    if (!ds || !ds->isEditing())
        return false;
    // A row with typing in it is not thrown away by a stray Esc: the owner asks first.
    if (ds->isModified() && m_rowCancelCheck && !m_rowCancelCheck())
        return false;
    return guarded(messagesFor(this), [ds] { ds->cancel(); });
}

bool DbGrid::typedIntoReadOnly(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!plain || !m_model || !current.isValid() || state() == EditingState || canEditColumn(current.column())
        || event->text().isEmpty() || !event->text().at(0).isPrint())
        return false;
    // The view would jump to a row whose text starts with the key; the clerk meant to type. A row whose first
    // typing cell is still empty is being started: the key goes there. Otherwise nothing takes it, and that is said.
    const int column = firstTypingColumn();
    if (column >= 0 && m_model->index(current.row(), column).data(Qt::EditRole).toString().isEmpty()) {
        const QModelIndex cell = m_model->index(current.row(), column);
        setCurrentIndex(cell);
        edit(cell, AnyKeyPressed, event);
        return true;
    }
    ++m_refusedKeys;
    QApplication::beep();
    event->accept();
    return true;
}

namespace {

// Paints the row being left as selected once a window (its check's message box) opens over the grid: a line left
// without a word costs no paint at all.
class LeavingRowWatch : public QObject {
public:
    explicit LeavingRowWatch(QAbstractItemView* view) : QObject(view), m_view(view)
    {
        qApp->installEventFilter(this);
    }
    bool shown() const { return m_shown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_shown && event->type() == QEvent::Show && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow() && watched != m_view->window()) {
            m_shown = true;
            m_view->viewport()->update();
        }
        return false;
    }

private:
    QAbstractItemView* m_view;
    bool m_shown = false;
};

} // namespace

void DbGrid::markLeavingRow(int row)
{
    if (!m_model || row < 0 || row >= m_model->rowCount() || !selectionModel())
        return;
    const QItemSelection whole(m_model->index(row, 0), m_model->index(row, m_model->columnCount() - 1));
    {
        // Unheard by the view: the row is painted selected only if something is said about it.
        const QSignalBlocker quiet(selectionModel());
        selectionModel()->select(whole, QItemSelectionModel::ClearAndSelect);
    }
    delete m_leavingWatch;
    m_leavingWatch = new LeavingRowWatch(this);
}

void DbGrid::unmarkLeavingRow()
{
    if (!selectionModel())
        return;
    const bool painted = m_leavingWatch && static_cast<LeavingRowWatch*>(m_leavingWatch.data())->shown();
    delete m_leavingWatch;
    {
        const QSignalBlocker quiet(selectionModel());
        const QModelIndex current = currentIndex();
        if (current.isValid())
            selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
        else
            selectionModel()->clearSelection();
    }
    if (painted)
        viewport()->update();
}

void DbGrid::followFocusWithin(QWidget*, QWidget* now)
{
        const bool within = now && (now == this || isAncestorOf(now));
    if (property("focusWithin").toBool() == within)
        return;
    setProperty("focusWithin", within);
    update(QRegion(rect()).subtracted(QRegion(contentsRect())));
}

bool DbGrid::event(QEvent* event)
{
    const bool done = QTableView::event(event);
    if (event->type() == QEvent::Paint)
        paintFocusFrame();
    return done;
}

void DbGrid::paintFocusFrame()
{
    // A style-sheet border would do, but it turns the view's scrolling into repaints of every visible cell.
    static const QColor resting(0xb7, 0xc3, 0xd3);
    static const QColor focused(0x3d, 0x7b, 0xd4);
    QPainter painter(this);
    const QRegion ring = QRegion(rect()).subtracted(QRegion(contentsRect()));
    painter.setClipRegion(ring);
    painter.fillRect(rect(), property("focusWithin").toBool() ? focused : resting);
}

} // namespace frame
