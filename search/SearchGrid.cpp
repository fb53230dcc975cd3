// The read-only, striped grid of the search dialogs: follows the list's cursor, never edits or adds a row.
#include "search/SearchGrid.h"

#include "data/DatasetModel.h"
#include "data/Dataset.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace search {

namespace {
// Every second row in light yellow (colour value 8454143).
const QColor kStripe(255, 255, 128);
constexpr int kNumberChars = 10;
constexpr int kMaxChars = 40;
}

SearchGrid::SearchGrid(const QString& objectName, QWidget* parent) : frame::DbGrid(objectName, parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setShowGrid(false);
    setAlternatingRowColors(true);
    setTabKeyNavigation(false);
    QPalette p = palette();
    p.setColor(QPalette::AlternateBase, kStripe);
    setPalette(p);
    setStyleSheet(QStringLiteral("alternate-background-color: rgb(255, 255, 128);"));
}

bool SearchGrid::edit(const QModelIndex&, EditTrigger, QEvent*)
{
    return false;   // the lists shown are the callers' own: a look-up never edits them
}

void SearchGrid::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        emit enterPressed();
        return;
    case Qt::Key_Escape:
        event->ignore();   // the dialog decides
        return;
    default:
        QTableView::keyPressEvent(event);
    }
}

void SearchGrid::fitColumnsToFields()
{
    data::DatasetModel* m = datasetModel();
    if (!m || !dataSource() || !dataSource()->dataset())
        return;
    data::Dataset* ds = dataSource()->dataset();
    const int charWidth = fontMetrics().averageCharWidth();
    for (int column = 0; column < m->columnCount(); ++column) {
        const int index = m->fieldIndexOfColumn(column);
        if (index < 0 || index >= ds->fieldCount())
            continue;
        const data::Field& f = ds->field(index);
        const int chars = f.type() == data::FieldType::Text && f.size() > 0 ? qMin(f.size(), kMaxChars) : kNumberChars;
        setColumnWidth(column, (chars + 1) * charWidth);
    }
}

void SearchGrid::fitColumnsToContents(int maxWidth)
{
    data::DatasetModel* m = datasetModel();
    if (!m)
        return;
    for (int column = 0; column < m->columnCount(); ++column) {
        const int wanted = qMax(sizeHintForColumn(column), horizontalHeader()->sectionSizeHint(column));
        setColumnWidth(column, qMin(wanted, maxWidth));
    }
}

void SearchGrid::refreshTitles()
{
    if (data::DatasetModel* m = datasetModel(); m && m->columnCount() > 0)
        emit m->headerDataChanged(Qt::Horizontal, 0, m->columnCount() - 1);
    horizontalHeader()->viewport()->update();
}

} // namespace search
