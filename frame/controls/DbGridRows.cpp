// How the grid lays out rows added at its end: a line appended repaints where it shows, not the whole grid.
#include "frame/controls/DbGrid.h"

#include "data/DatasetModel.h"

#include <QHeaderView>

namespace frame {

// The item view answers every row inserted with a layout of all its rows and a repaint of all it shows; for rows
// appended at the end, the rows above stay where they are and as they were drawn. The layout keeps the geometry
// (the scroll bars' range), and only the new rows that show are painted.
void DbGrid::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QTableView::rowsInserted(parent, start, end);
    if (!m_model || parent.isValid() || end != m_model->rowCount() - 1) {
        m_appendedFrom = -2;   // anything else: the full layout
        return;
    }
    if (m_appendedFrom == -1)
        m_appendedFrom = start;
}

void DbGrid::followLayoutReasons()
{
    for (const QMetaObject::Connection& c : m_layoutResets)
        disconnect(c);
    if (!m_model)
        return;
    // Whatever else changes the rows or columns wants the view's own layout.
    const auto full = [this] { m_appendedFrom = -2; };
    m_layoutResets[0] = connect(m_model, &QAbstractItemModel::modelReset, this, full);
    m_layoutResets[1] = connect(m_model, &QAbstractItemModel::layoutChanged, this, full);
    m_layoutResets[2] = connect(m_model, &QAbstractItemModel::rowsRemoved, this, full);
    m_layoutResets[3] = connect(m_model, &QAbstractItemModel::columnsInserted, this, full);
    m_layoutResets[4] = connect(m_model, &QAbstractItemModel::columnsRemoved, this, full);
    m_layoutResets[5] = connect(m_model, &QAbstractItemModel::rowsMoved, this, full);
}

void DbGrid::doItemsLayout()
{
    const int from = std::exchange(m_appendedFrom, -1);
    if (from < 0 || !m_model || !isVisible()) {
        QTableView::doItemsLayout();
        return;
    }
    // The layout may move the rows shown (a grid scrolled to its end stays there): what was drawn moves with them.
    const int vertical = verticalOffset();
    const int horizontal = horizontalOffset();
    updateGeometries();
    if (!verticalHeader()->updatesEnabled())
        verticalHeader()->setUpdatesEnabled(true);
    const int dx = horizontal - horizontalOffset();
    const int dy = vertical - verticalOffset();
    if (dx != 0 || dy != 0)
        viewport()->scroll(isRightToLeft() ? -dx : dx, dy);
    const int top = rowViewportPosition(from);
    if (top >= 0 && top < viewport()->height())
        viewport()->update(0, top, viewport()->width(), viewport()->height() - top);
}

} // namespace frame
