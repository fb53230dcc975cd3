// The private state of a cached dataset, shared by Dataset.cpp and Field.cpp only.
#pragma once

#include "Dataset.h"

#include <QHash>
#include <QSet>
#include <optional>
#include <vector>

namespace data {

struct DatasetRow {
    QVector<QVariant> values;                   // one per field (aggregates unused)
    std::optional<QVector<QVariant>> original;  // data fields as read or last applied; none for a new row
    qint64 seq = 0;                             // fetch order, to restore the order read when changes are undone
    bool listed = false;                        // read from the provider in its key's order (not added here)
};

struct Dataset::Impl {
    explicit Impl(Dataset* q) : q(q) {}

    Dataset* q;
    std::vector<std::unique_ptr<Field>> fields;
    bool dynamicFields = false;   // fields were taken from the cursor at open and go at close

    std::shared_ptr<Provider> provider;
    QString commandText;
    QString origin;   // the file loaded into the dataset, if any
    int packetRecords = -1;
    std::unique_ptr<RowCursor> cursor;   // kept while more rows may come
    QVector<int> columnOfField;          // cursor column of each field, -1 for none

    // A list read in packets over keyed reads holds a window of its rows: the rows before and after it are read
    // again by key when the cursor gets there, and rows far behind the cursor are let go.
    KeyedReads* keyed = nullptr;
    int keyIndex = -1;      // the key's field
    bool headCut = false;   // rows before the window's first row may exist
    bool tailCut = false;   // rows after the window's last row may exist, and no cursor is open on them
    qint64 headSeq = 0;     // fetch order of rows read before the window's first row (counts down)

    std::vector<DatasetRow> rows;
    std::vector<DatasetRow> deleted;     // rows removed that exist in the base
    qint64 nextSeq = 0;

    DatasetState state = DatasetState::Inactive;
    int cur = -1;
    bool bof = true;
    bool eof = true;
    bool readOnly = false;

    // The record being edited or inserted.
    QVector<QVariant> buffer;
    bool modified = false;
    bool inNewRecord = false;
    int returnRow = -1;   // where the cursor goes back to when a new row is cancelled

    // The record whose calculated fields are being computed.
    QVector<QVariant>* calcValues = nullptr;
    int calcRow = -1;

    int disableCount = 0;
    bool pendingRows = false;

    mutable std::optional<QHash<int, QVariant>> aggregates;
    int changedRow = -1;   // see Dataset::changedRow()
    int insertedRow = -1;  // see Dataset::insertedRow()

    // --- used by Field ---
    QVariant readValue(int fieldIndex) const;
    void assign(Field& field, const QVariant& converted);

    // --- internals ---
    bool isEditing() const { return state == DatasetState::Edit || state == DatasetState::Insert; }
    void fire(const std::function<void(Dataset&)>& event) { if (event) event(*q); }
    void checkActive() const;
    void checkCanModify() const;
    QString tr(const char* text) const;
    void setState(DatasetState s);
    void notifyData(Field* field);
    void notifyScroll();
    // dataChanged(nullptr) about the current record only (its edit began, was posted or cancelled).
    void notifyRecord();
    void notifyRows();
    void touch() { aggregates.reset(); }

    bool hasCalcFields() const;
    void computeCalc(QVector<QVariant>& values, int row);
    void recalcAll();
    void recalcRow(int row);
    void recalcBuffer();

    void startCursor(std::unique_ptr<RowCursor> c, const QList<FieldDef>& columns);
    // Reads the first packet (packet <= 0: every row) and ends an open: browse state, first row, afterOpen, afterScroll.
    // fromProvider: the rows come from the provider (a window over its keyed reads is possible), not from memory.
    void openOn(std::unique_ptr<RowCursor> c, int packet, bool fromProvider = false);
    int fetchRows(int count);   // count <= 0: every remaining row; returns rows added
    DatasetRow rowOf(const QVector<QVariant>& raw);
    bool windowed() const { return keyed != nullptr; }
    int windowRows() const { return 4 * packetRecords; }
    bool unchanged() const;     // no cached change and no edit: rows may be let go and read again
    QVariant keyOfListed(bool fromHead) const;
    // Dataset::keyAtLeast as the rows held answer it, when they do (DatasetKeys.cpp).
    std::optional<QVariant> heldKeyAtLeast(const QString& wanted) const;
    QSet<QString> unlistedKeys() const;
    void startWindow();         // at open: a list read in packets by key is held as a window
    void reopenTail();
    int readBefore(int count = 0);   // prepends `count` rows (0: a packet) before the window; returns rows added
    int jumpRecords = 0;             // see Dataset::setJumpRecords
    int rowsAroundJump() const;
    void replaceWindow(KeyedReads::From from, const QVariant& key);
    bool trimFront();
    bool trimBack();
    void ensureRows(int count); // fetches until `count` rows are held or the cursor ends
    QVariant normalized(const Field& f, const QVariant& v) const;
    QVector<QVariant> dataValues(const QVector<QVariant>& values) const;
    QVector<QVariant> emptyValues() const { return QVector<QVariant>(int(fields.size())); }

    void settle();
    // The rows as held become the base of the cached changes (after they were written).
    void takeAsBase();
    void moveTo(int row, bool atBof, bool atEof);   // beforeScroll, move and end flags, scrolled, afterScroll
    void hitEnd(bool atBof, bool atEof);
    void startNewRecord(int at, int returnTo);      // append/insert: the new row at `at`, onNewRecord, afterInsert             // a move that stopped at an end
    void removeDynamicFields();
    QVariant computeAggregate(const Field& f) const;
    QList<RowChange> changes() const;
    bool hasChanges() const;
};

} // namespace data
