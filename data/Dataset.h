// The in-memory cached dataset on which the window's rules hang: rows, a cursor, states, events and field validation.
#pragma once

#include "Field.h"
#include "Provider.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <deque>
#include <functional>
#include <memory>

namespace data {

enum class DatasetState { Inactive, Browse, Edit, Insert, CalcFields };

// Rows are kept in memory. Changes stay cached until applyUpdates() (or are dropped by cancelUpdates()).
// Errors are exceptions: DatasetError / ConversionError for misuse and bad values, DbError from the provider,
// Abort (silent) or any Error thrown by an event handler, which abandons the operation and leaves the dataset as
// before it (state and cursor unchanged).
class Dataset : public QObject {
    Q_OBJECT
public:
    explicit Dataset(const QString& name, QObject* parent = nullptr);
    ~Dataset() override;

    // --- Definition (while inactive) ---------------------------------------------------------------
    // A fixed field list: open() maps these names (case-insensitive) onto the cursor's columns, ignores extra
    // columns, and fails with DatasetError "Field '<NAME>' not found" when a data field is missing.
    // Without a fixed list the fields are the cursor's columns.
    Field& addField(const FieldDef& def);
    void setFieldDefs(const QList<FieldDef>& defs);
    void clearFields();
    int fieldCount() const;
    Field& field(int index) const;
    Field* findField(const QString& name) const;   // case-insensitive; nullptr when absent
    // DatasetError "<dataset>: Field '<name>' not found"; a dataset loaded from a file names the file instead.
    Field& fieldByName(const QString& name) const;
    QStringList fieldNames() const;

    void setProvider(std::shared_ptr<Provider> provider);
    void setCommandText(const QString& sql);   // the statement run by open()
    QString commandText() const;
    // 0 or negative: fetch every row at open. N > 0: fetch N rows at open and N more whenever the cursor or a view
    // moves past the last fetched row (fetchMore()); recordCount() counts the rows fetched so far.
    // With N > 0 over a provider with keyed reads whose key is a field, the rows held are a window of the list:
    // last(), a locate() by the key and first() read by key instead of every row before, moving past either end
    // of the window reads the packet beyond it, and next() / prior() let go of rows far behind the cursor (only
    // while no change is cached). recNo(), setRecNo() and recordCount() then count within the window.
    void setPacketRecords(int count);
    int packetRecords() const;
    // A locate() by the key of a list held as a window that reads the row found reads this many rows from it on and
    // as many before it, instead of a packet each (0, the default, or more than a packet: a packet); the rest
    // comes a packet at a time as the cursor or a view gets there. For a jump box, which locates at every key.
    void setJumpRecords(int count);
    bool canFetchMore() const;
    void fetchMore();
    void fetchAll();

    // --- Opening ------------------------------------------------------------------------------------
    void open();    // beforeOpen, fetch, state browse, cursor on the first row, afterOpen, afterScroll
    void close();   // drops rows and cached changes; state inactive
    // Reads the rows again and keeps the cursor at its position among the rows held (close, open, setRecNo);
    // a window of a long list is read again from its first row's key.
    void refresh();
    bool isActive() const;
    // Fills the dataset from memory as open() would from a provider (the dataset-file reader, copies, tests).
    void openWith(const QList<FieldDef>& columns, const QList<QVector<QVariant>>& rows);
    // The file the rows came from (the dataset-file reader sets it), so that errors can name it.
    void setOrigin(const QString& file);
    QString origin() const;
    // Copies every row of another dataset (same field names; missing ones stay empty) as unchanged rows.
    void copyRowsFrom(const Dataset& other);

    DatasetState state() const;
    bool isEditing() const { return state() == DatasetState::Edit || state() == DatasetState::Insert; }
    bool isModified() const;   // the record being edited or inserted has had a field assigned
    bool isReadOnly() const;
    void setReadOnly(bool readOnly);

    // --- Cursor (each move first settles an edited record: post when modified, else cancel) ----------
    void first();
    void prior();
    void next();
    void last();
    bool bof() const;   // the last move tried to go before the first row, or the list is empty
    bool eof() const;   // the last move tried to go past the last row, or the list is empty
    bool isEmpty() const;
    int recordCount() const;
    int recNo() const;          // 1-based position of the current row; 0 when empty
    void setRecNo(int recNo);   // moves the cursor (settling the edited record first)
    // Moves to the first row whose field equals value (text: exact, case-sensitive, whole value; numbers by value).
    // Returns false and leaves the cursor when no row matches.
    bool locate(const QString& fieldName, const QVariant& value);
    // A list held as a window (see setPacketRecords): the name of its key field, else empty.
    QString windowKey() const;
    // For a list held as a window: the key of the list's first row whose key is >= value, by one index look-up
    // (null when there is none, or when the list is not held as a window). The cursor stays.
    QVariant keyAtLeast(const QVariant& value);
    // Reads a field of any row without moving the cursor (views, aggregates, exports).
    QVariant valueAt(int row, int fieldIndex) const;   // row is 0-based
    enum class TextKind { Display, Edit };
    // A field's text in any row, as Field::displayText / editText give it for the current record.
    QString textAt(int row, int fieldIndex, TextKind kind = TextKind::Display) const;

    // --- Editing --------------------------------------------------------------------------------------
    void append();   // settle, new row after the rows fetched so far: beforeInsert, onNewRecord, state insert
                     // (not modified), afterInsert
    void insert();   // the same, before the current row
    void edit();     // beforeEdit, state edit; nothing when already editing; DatasetError on an empty list
    void post();     // DatasetError "<dataset>: Dataset not in edit or insert mode" unless editing; beforePost
                     // (it may still fill a required column, or cancel); required check; store; state browse;
                     // afterPost
    void cancel();   // drops the edit buffer (a new row disappears); state browse; afterCancel; afterScroll
    void deleteRecord();   // beforeDelete (an inserted row being edited is just cancelled); remove; afterDelete
    void cancelUpdates();  // forgets every cached change: rows as read at open
    void applyUpdates(int maxErrors = 0);  // hands cached changes to the provider; on success they become the base
    // For changes the caller has written with statements of its own (the bill's save and delete): they become the
    // base as after applyUpdates, and nothing reaches the provider.
    void markChangesWritten();
    int changeCount() const;

    // --- Aggregates ----------------------------------------------------------------------------------
    // The value of an aggregate field over all rows (the record being edited counts with its buffer values);
    // null when no row has a value.
    QVariant aggregateValue(const QString& fieldName) const;

    // --- Controls ------------------------------------------------------------------------------------
    // While disabled, dataChanged / scrolled notifications are held back; enabling sends one dataChanged(nullptr).
    void disableControls();
    void enableControls();
    bool controlsDisabled() const;
    // While dataChanged(nullptr) is delivered: the one row (from 0) it is about, when only the current record
    // changed (its edit began, was posted or cancelled); -1 when any row may have changed.
    int changedRow() const;
    // While the row that append() or insert() adds is announced (from its stateChanged to its rowsChanged): where
    // it stands (from 0), so that views take it as one inserted row instead of a new list; -1 otherwise.
    int insertedRow() const;

    // --- Events (a before-event refuses by throwing) -------------------------------------------------
    std::function<void(Dataset&)> beforeOpen, afterOpen;
    std::function<void(Dataset&)> beforeInsert;   // before append() or insert() adds the row
    std::function<void(Dataset&)> onNewRecord, afterInsert;
    std::function<void(Dataset&)> beforeEdit, afterEdit;
    std::function<void(Dataset&)> beforePost, afterPost;
    std::function<void(Dataset&)> beforeCancel, afterCancel;
    std::function<void(Dataset&)> beforeDelete, afterDelete;
    std::function<void(Dataset&)> beforeScroll, afterScroll;
    std::function<void(Dataset&)> onCalcFields;   // assigns the calculated fields of the record being computed

    // A text dump for the scripted driver: one JSON object {"dataset":..,"state":..,"rows":[{..}]} with every
    // row, every field by name with its stored value (numbers as JSON numbers, empty as null).
    Q_INVOKABLE QString dumpJson() const;

signals:
    void stateChanged();
    void dataChanged(data::Field* field);   // nullptr: the record or the whole list changed
    void scrolled();                        // the cursor moved to another row
    void rowsChanged();                     // rows were added, removed or refetched

private:
    friend class Field;
    struct Impl;
    std::unique_ptr<Impl> d;
};

const char* stateName(DatasetState state);

} // namespace data
