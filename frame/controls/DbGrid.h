// A bound data grid: shows a dataset's rows, edits cells through the fields' validations, follows the cursor.
#pragma once

#include "frame/controls/BoundControl.h"

#include "data/DataSource.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTableView>
#include <functional>

namespace data {
class DatasetModel;
class Field;
}

namespace frame {

class FieldLink;

// Behaves like the toolkit's data grid:
// - typing in a cell puts the dataset into edit state first (autoEdit; beforeEdit may refuse, the key is dropped);
// - a cell is stored when its editor closes (Enter, Tab, another cell), by Field::setAsString inside the guard;
//   a refusal keeps the old value;
// - Down on the last row appends a row (not while a fresh row is still untouched); typing into an empty grid
//   appends the first row; moving to another row settles the edited one (post when modified, else cancel);
// - Enter stores the cell and then moves one column on (a Tab follows it); Esc outside an editor cancels the
//   row's edit;
// - the grid's current row and the dataset's cursor follow each other.
// The view's dynamic property "fieldNames" lists the field of each column for the scripted driver.
class DbGrid : public QTableView, public BoundControl {
    Q_OBJECT
public:
    explicit DbGrid(const QString& objectName = {}, QWidget* parent = nullptr);
    ~DbGrid() override;

    data::DataSource* dataSource() const { return m_source; }
    void setDataSource(data::DataSource* source);
    // The fields shown, one per column; empty: every visible field.
    void setColumns(const QStringList& fieldNames);
    QStringList columns() const;
    data::DatasetModel* datasetModel() const { return m_model; }

    void setColumnReadOnly(const QString& fieldName, bool readOnly);
    bool isColumnReadOnly(int column) const;
    void setColumnButton(const QString& fieldName, bool button);
    bool hasColumnButton(int column) const;
    int columnOfField(const QString& fieldName) const;
    QString fieldNameOfColumn(int column) const;
    // The field of the selected column (what a cell button's handler compares).
    QString selectedFieldName() const;

    // Runs inside the guard when a cell's button is clicked: the row (0-based) and the column's field name.
    void setEditButtonClick(std::function<void(int row, const QString& fieldName)> hook)
    {
        m_buttonClick = std::move(hook);
    }
    // Clicks the button of the current cell, if its column has one.
    bool clickEditButton();

    bool commit() override;

    // The cell editor's store: called by the grid's delegate.
    bool assignCell(const QModelIndex& index, const QString& text);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class DbGridDelegate;
    data::Dataset* dataset() const;
    data::Field* fieldOfColumn(int column) const;
    bool canEditColumn(int column) const;
    bool prepareEdit(int row);
    bool appendRow();
    void rebuildModel();
    void followDataset();
    QRect buttonRect(const QModelIndex& index) const;
    QWidget* openEditor() const;
    void updateRow(int row);
    void updateFocusLook();

    QPointer<data::DataSource> m_source;
    data::DatasetModel* m_model = nullptr;
    QStringList m_columns;
    QSet<QString> m_readOnly;   // upper-case field names
    QSet<QString> m_buttons;
    std::function<void(int, const QString&)> m_buttonClick;
    QMetaObject::Connection m_data, m_state, m_dataset;
    bool m_following = false;
    bool m_lastStored = true;
    // A validation's message box runs events while a cell is stored; an editor closed meanwhile (the Tab after
    // Enter, a cursor move) is closed only once the store is over, since the view still works on it.
    bool m_storing = false;
    QList<QPair<QPointer<QWidget>, QAbstractItemDelegate::EndEditHint>> m_pendingCloses;
};

} // namespace frame
