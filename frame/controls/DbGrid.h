// A bound data grid: shows a dataset's rows, edits cells through the fields' validations, follows the cursor.
#pragma once

#include "frame/controls/BoundControl.h"

#include "data/DataSource.h"

#include <QHash>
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
// - Enter stores the cell and then moves on to the next column that takes typing; from the last of them to the
//   first typing column of the next row, appending a row at the end; Esc outside an editor cancels the row's edit;
// - a row being inserted is entered at its first column that takes typing;
// - a refused cell keeps the typed text in its editor, selected, unless its column restores the stored value;
// - F4 or Alt+Down clicks the current cell's button, as a combo box opens its list;
// - the Menu key and Shift+F10 open the grid's context menu under the current cell; Home goes to the first column
//   that takes typing; a character typed into a cell that takes none goes to the row's first typing cell when that
//   is empty, else it is refused with a beep (counted in refusedKeys);
// - Esc outside an editor asks the row-cancel check (when one is set) before the row's edit is cancelled;
// - numbers are right-aligned, and a cell's button stays off its text;
// - the grid's current row and the dataset's cursor follow each other.
// The view's dynamic property "fieldNames" lists the field of each column for the scripted driver.
class DbGrid : public QTableView, public BoundControl {
    Q_OBJECT
    // What the user sees, for the scripted driver's checks: the shown fields in screen order, each column's
    // width ("FIELD=width"), the right-aligned fields, the fields whose value on the current row does not fit its
    // cell (beside the cell's button), and how many rows fit whole in the view.
    Q_PROPERTY(QStringList shownColumns READ shownColumns)
    Q_PROPERTY(QStringList clippedColumns READ clippedColumns)
    Q_PROPERTY(QStringList columnWidths READ columnWidthList)
    Q_PROPERTY(QStringList rightAlignedColumns READ rightAlignedColumns)
    Q_PROPERTY(int visibleRows READ visibleRows)
    // Characters typed where no cell takes them, each refused with a beep.
    Q_PROPERTY(int refusedKeys READ refusedKeys)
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
    // The tool tip of a column's cell button (it names the key that opens it).
    void setColumnButtonHint(const QString& fieldName, const QString& hint);
    QString columnButtonHint(int column) const;
    // A text column that holds numbers (a percentage) is right-aligned like the numeric ones.
    void setColumnRightAligned(const QString& fieldName, bool right);
    bool isColumnRightAligned(int column) const;
    // A refused value in this column gives way to the stored one instead of staying in the editor.
    void setColumnRestoresRefused(const QString& fieldName, bool restores);
    // The first visible column that takes typing; -1 when none does.
    int firstTypingColumn() const;
    // The width a column needs for the text in the grid's font, with the cell's margins and its button.
    int columnWidthFor(const QString& fieldName, const QString& sample) const;
    QStringList shownColumns() const;
    QStringList columnWidthList() const;
    QStringList rightAlignedColumns() const;
    QStringList clippedColumns() const;
    int visibleRows() const;
    // Column widths by field name; fields the grid does not show are ignored.
    QHash<QString, int> columnWidths() const;
    void setColumnWidths(const QHash<QString, int>& widths);
    // Widths the user gave the columns, kept per field in a section of an INI file. Only widths that differ from
    // the grid's own (taken when the widths are first restored) are written, so that a user who never moved a
    // column follows the layout's widths. A missing file or key leaves the width as it is.
    void restoreColumnWidths(const QString& iniPath, const QString& section);
    void saveColumnWidths(const QString& iniPath, const QString& section) const;
    // Where a cell button's menu opens: at the pointer after a click, under the cell after F4 or Alt+Down.
    QPoint buttonMenuPos() const { return m_menuPos; }
    int columnOfField(const QString& fieldName) const;
    QString fieldNameOfColumn(int column) const;
    // The field of the selected column (what a cell button's handler compares).
    QString selectedFieldName() const;

    // Runs inside the guard when a cell's button is clicked: the row (0-based) and the column's field name.
    void setEditButtonClick(std::function<void(int row, const QString& fieldName)> hook)
    {
        m_buttonClick = std::move(hook);
    }
    // Asked before Esc (outside a cell editor) cancels the current row's edit or insert; false keeps the row.
    void setRowCancelCheck(std::function<bool()> check) { m_rowCancelCheck = std::move(check); }
    int refusedKeys() const { return m_refusedKeys; }

    // Clicks the button of the current cell, if its column has one.
    bool clickEditButton();
    // Where the cell shows its button, in the viewport's pixels (a press there clicks it); empty where it shows
    // none: its column has no button, or the row is not the current one. For the scripted driver.
    Q_INVOKABLE QRect cellButtonRect(int row, int column) const;
    // Puts the cell cursor on the field's column of the current row once the cell being stored is done, instead
    // of the move that the Enter storing it would make (a rule sending the clerk back to a cell).
    void returnCursorTo(const QString& fieldName);


    bool commit() override;
    // The view's layout, which after rows appended at the end keeps what was drawn (DbGridRows.cpp).
    void doItemsLayout() override;

    // The cell editor's store: called by the grid's delegate with the editor that holds the text.
    bool assignCell(const QModelIndex& index, const QString& text, QWidget* editor = nullptr);

protected:
    bool event(QEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Rows added at the end repaint only where they show (DbGridRows.cpp).
    void rowsInserted(const QModelIndex& parent, int start, int end) override;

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
    bool isRightAligned(int column) const;
    void enterMove();
    void applyCursorTo();
    int nextTypingColumn(int column) const;
    void moveToCell(int row, int column);
    bool keepRefusedEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint);
    bool openButtonMenu();
    void updateRow(int row);
    void updateFocusLook();
    // Keys of the grid beyond the view's own (DbGridKeys.cpp); true when the key was used.
    bool navigationKey(QKeyEvent* event);
    bool cancelRowByKey();
    bool typedIntoReadOnly(QKeyEvent* event);
    void openContextMenuByKey();
    // While the row being left is checked (its message box may show), that row is the one selected.
    void markLeavingRow(int row);
    // The grid's frame shows the focus while it is in the grid or its cell editor (property focusWithin).
    void followFocusWithin(QWidget* old, QWidget* now);
    void paintFocusFrame();
    void unmarkLeavingRow();

    QPointer<data::DataSource> m_source;
    data::DatasetModel* m_model = nullptr;
    QStringList m_columns;
    QSet<QString> m_readOnly;   // upper-case field names
    QSet<QString> m_buttons;
    QHash<QString, QString> m_buttonHints;
    QSet<QString> m_rightAligned;
    QSet<QString> m_restoresRefused;
    QPoint m_menuPos;
    QHash<QString, int> m_layoutWidths;
    // The editor whose last store was refused: it stays open with the typed text.
    QPointer<QWidget> m_refusedEditor;
    // An Enter arrived while its cell was still being stored: the move waits for the store's outcome.
    bool m_moveAfterStore = false;
    QString m_cursorTo;   // where returnCursorTo sends the cursor once the store is over
    bool m_inserting = false;
    int m_lastColumn = -1;
    bool m_toTypingColumn = false;   // a row has just been inserted: the cursor goes to its first typing column
    std::function<void(int, const QString&)> m_buttonClick;
    std::function<bool()> m_rowCancelCheck;
    int m_refusedKeys = 0;
    QPointer<QObject> m_leavingWatch;   // while the row being left is checked
    QMetaObject::Connection m_data, m_state, m_dataset;
    bool m_following = false;
    bool m_lastStored = true;
    // A validation's message box runs events while a cell is stored; an editor closed meanwhile (the Tab after
    // Enter, a cursor move) is closed only once the store is over, since the view still works on it.
    bool m_storing = false;
    QList<QPair<QPointer<QWidget>, QAbstractItemDelegate::EndEditHint>> m_pendingCloses;
    // The first row appended at the end since the last layout; -1: none, -2: the rows changed otherwise.
    int m_appendedFrom = -1;
    QMetaObject::Connection m_layoutResets[6];
    void followLayoutReasons();   // a reset, a removal, a move or new columns want the view's own layout
};

} // namespace frame
