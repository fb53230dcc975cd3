// A bound combo that lists the rows of another dataset and stores the chosen row's key.
#include "frame/controls/DbLookupCombo.h"

#include "data/Dataset.h"
#include "data/Field.h"
#include "frame/Guard.h"
#include "frame/controls/FieldLink.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>

namespace frame {
namespace {
// Item data role that holds a row's key as text, on the row's first cell only. Storing and
// searching go through it, apart from the text the list shows.
constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kColumnSpacing = 12;   // room between the list's columns
}

// The view is created without a parent because setView hands its ownership to the combo.
DbLookupCombo::DbLookupCombo(const QString& objectName, QWidget* parent)
    : DbComboBox(objectName, Style::DropDown, parent), m_items(new QStandardItemModel(this)), m_view(new QTableView)
{
    m_view->setObjectName(objectName + QStringLiteral("List"));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 4);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setStretchLastSection(true);
    setModel(m_items);   // before the view: the combo hands its model to the view it is given
    setView(m_view);
    setModelColumn(0);
}

// Takes effect at the next reloadItems; an empty title leaves the mark column out and greys no
// row.
void DbLookupCombo::setMarkColumn(const QString& title, const QString& mark)
{
    m_markTitle = title;
    m_mark = mark;
}

// Only remembers the names; the fields are looked up on each reload, so the dataset may still be
// closed here.
void DbLookupCombo::setLookup(data::Dataset* list, const QString& keyField, const QStringList& displayFields)
{
    m_list = list;
    m_keyField = keyField;
    m_displayFields = displayFields;
}

// Out of line: reading the guarded pointer needs the dataset's class, which the header only names.
data::Dataset* DbLookupCombo::listDataset() const
{
    return m_list;
}

void DbLookupCombo::showPopup()
{
    // The hook runs before the reload, so what it changes in the dataset or the marks shows in
    // this opening. When the guard reports failure the list stays closed.
    const bool ready = guarded(link()->messages(), [this] {
        if (m_beforeDropDown)
            m_beforeDropDown();
        reloadItems();
    });
    if (ready)
        DbComboBox::showPopup();
}

void DbLookupCombo::reloadItems()
{
    // Keep what the user is typing: clearing the items would empty the edit text.
    const QString typed = currentText();
    // Clearing and refilling would otherwise signal changes the user never made. The earlier
    // blocking state is kept and put back at the end.
    const bool blocked = blockSignals(true);
    m_items->clear();
    if (m_list && m_list->isActive()) {
        const data::Field& key = m_list->fieldByName(m_keyField);
        // The key is always column 0, then the display fields in their given order, then the mark:
        // two display fields with marking give four columns.
        QVector<int> shown{key.index()};
        QStringList titles{key.displayLabel()};
        for (const QString& name : m_displayFields) {
            const data::Field& f = m_list->fieldByName(name);
            shown.push_back(f.index());
            titles << f.displayLabel();
        }
        const bool marking = !m_markTitle.isEmpty();
        if (marking)
            titles << m_markTitle;
        m_items->setHorizontalHeaderLabels(titles);
        const QBrush greyed = palette().brush(QPalette::Disabled, QPalette::Text);
        for (int row = 0; row < m_list->recordCount(); ++row) {
            const QString keyText = m_list->valueAt(row, key.index()).toString();
            const bool marked = marking && m_marked.contains(keyText);
            QList<QStandardItem*> cells;
            for (int index : shown)
                cells << new QStandardItem(m_list->valueAt(row, index).toString());
            if (marking)
                cells << new QStandardItem(marked ? m_mark : QString());
            cells.first()->setData(keyText, kKeyRole);
            for (QStandardItem* cell : cells) {
                cell->setEditable(false);
                if (marked)
                    cell->setForeground(greyed);
            }
            m_items->appendRow(cells);
        }
    }
    // Text that matches no key gives -1, which clears the edit text, so the typed text has to be
    // put back after the index is set.
    setCurrentIndex(indexOfValue(typed));
    setEditText(typed);
    blockSignals(blocked);
    fitListWidth();
}

// Resizing to contents first drops the spacing added at the previous opening, so it doesn't pile
// up. Contents of 40 and 100 pixels become 52 and 112, adding 164 to the frame and scroll bar.
void DbLookupCombo::fitListWidth()
{
    // Each column as wide as its longest value or title; the list as wide as its columns, at least the box.
    m_view->resizeColumnsToContents();
    int width = 2 * m_view->frameWidth() + m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int column = 0; column < m_items->columnCount(); ++column) {
        m_view->setColumnWidth(column, m_view->columnWidth(column) + kColumnSpacing);
        width += m_view->columnWidth(column);
    }
    m_view->setMinimumWidth(qMax(width, this->width()));
}

QString DbLookupCombo::valueOfItem(int index) const
{
    return itemData(index, kKeyRole).toString();
}

// Compares whole keys, case included, and returns the first match or -1.
int DbLookupCombo::indexOfValue(const QString& value) const
{
    return findData(value, kKeyRole, Qt::MatchExactly);
}

} // namespace frame
