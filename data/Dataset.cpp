// The in-memory cached dataset: rows fetched in packets, a cursor, an edit buffer, events and cached changes.
#include "Dataset.h"

#include "DataTexts.h"
#include "DatasetImpl.h"
#include "Errors.h"
#include "NumberFormat.h"
#include "data/rounding/Rounding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace data {
namespace {

// Rows handed over in memory (openWith).
class MemoryCursor : public RowCursor {
public:
    // Takes the lists by value and moves them in, so the cursor owns its rows and does not depend
    // on the caller's lists staying alive.
    MemoryCursor(QList<FieldDef> columns, QList<QVector<QVariant>> rows)
        : m_columns(std::move(columns)), m_rows(std::move(rows)) {}
    QList<FieldDef> columns() const override { return m_columns; }
    // Hands out one row per call. Past the last row m_next stands still, so further calls keep
    // returning nullopt.
    std::optional<QVector<QVariant>> fetch() override
    {
        if (m_next >= m_rows.size())
            return std::nullopt;
        return m_rows.at(m_next++);
    }

private:
    QList<FieldDef> m_columns;
    QList<QVector<QVariant>> m_rows;
    qsizetype m_next = 0;
};

// An invalid QVariant and a typed but null one both count as "no value", so absent and null values
// are treated alike from here on.
bool isNullValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// Equality as the change tracking and locate see it. Null equals only null. If either side is
// text, both are compared as text, so "3.0" and the number 3 differ. Otherwise both are compared
// as doubles, so an integer 3 equals a float 3.0.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (isNullValue(a) || isNullValue(b))
        return isNullValue(a) && isNullValue(b);
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return a.toDouble() == b.toDouble();
}

} // namespace

// --- Impl -------------------------------------------------------------------------------------------

QString Dataset::Impl::tr(const char* text) const
{
    // The text's %1 becomes the dataset's object name, so pass only texts whose first placeholder
    // is the dataset name.
    return QString::fromUtf8(text).arg(q->objectName());
}

void Dataset::Impl::checkActive() const
{
    if (state == DatasetState::Inactive)
        throw DatasetError(tr(texts::closedDataset));
}

// The closed check comes first, so a closed read-only dataset reports that it is closed.
void Dataset::Impl::checkCanModify() const
{
    checkActive();
    if (readOnly)
        throw DatasetError(tr(texts::readOnlyDataset));
}

// Emits only on a real change of state. computeCalc sets the state field directly instead, so
// working out calculated fields causes no stateChanged.
void Dataset::Impl::setState(DatasetState s)
{
    if (state == s)
        return;
    state = s;
    emit q->stateChanged();
}

// touch() runs even while controls are disabled; just the signal is held back. The dropped signal
// needs no record, because the last enableControls emits dataChanged(nullptr) in any case.
void Dataset::Impl::notifyData(Field* field)
{
    touch();
    if (disableCount > 0)
        return;
    emit q->dataChanged(field);
}

// changedRow names the row only while the signal is being delivered, so a listener can ask
// changedRow() and repaint that row alone. The -1 at other times means that no single row is
// meant.
void Dataset::Impl::notifyRecord()
{
    changedRow = cur;
    notifyData(nullptr);
    changedRow = -1;
}

void Dataset::Impl::notifyScroll()
{
    if (disableCount > 0)
        return;
    emit q->scrolled();
}

// Unlike data and scroll signals, a changed row list is remembered while controls are disabled,
// and enableControls emits rowsChanged for it once, however many changes were held back.
void Dataset::Impl::notifyRows()
{
    touch();
    if (disableCount > 0) {
        pendingRows = true;
        return;
    }
    emit q->rowsChanged();
}

// The value a field shows right now. The order of the cases matters: an aggregate belongs to no
// row; during onCalcFields the fields must read the row being worked out, not the cursor's; during
// an edit the buffer hides the stored row. With no current row (cur is -1) the result is null.
QVariant Dataset::Impl::readValue(int fieldIndex) const
{
    const Field& f = *fields[fieldIndex];
    if (f.kind() == FieldKind::Aggregate)
        return q->aggregateValue(f.name());
    if (state == DatasetState::CalcFields && calcValues)
        return calcValues->value(fieldIndex);
    if (isEditing())
        return buffer.value(fieldIndex);
    if (cur < 0 || cur >= int(rows.size()))
        return {};
    return rows[cur].values.value(fieldIndex);
}

// Stores an already converted value in the edit buffer; rows stays untouched until post().
// Calculated fields are worked out before onChange, so the handler reads up-to-date values, and
// listeners are told last, after anything the handler has assigned.
void Dataset::Impl::assign(Field& field, const QVariant& converted)
{
    // A validation may have ended the edit (a rule that discards the record).
    if (!isEditing())
        return;
    buffer[field.index()] = converted;
    // Defaults filled in by onNewRecord do not count as input. settle() can therefore drop a new
    // record that was left as it came.
    if (!inNewRecord)
        modified = true;
    recalcBuffer();
    if (field.onChange)
        field.onChange(field);
    notifyData(&field);
}

bool Dataset::Impl::hasCalcFields() const
{
    if (!q->onCalcFields)
        return false;
    return std::any_of(fields.begin(), fields.end(),
                       [](const auto& f) { return f->kind() == FieldKind::Calculated; });
}

// Runs onCalcFields for one row, with field reads directed to values, which must hold one entry
// per field, and recNo() answering row + 1. The previous context is saved and put back, also when
// the handler throws; otherwise the dataset would stay in CalcFields state with calcValues
// pointing at a vector that may be gone.
void Dataset::Impl::computeCalc(QVector<QVariant>& values, int row)
{
    // Cleared first, so a calculated field that the handler leaves alone for this row ends up null
    // instead of keeping its previous result.
    for (const auto& f : fields)
        if (f->kind() == FieldKind::Calculated)
            values[f->index()] = QVariant();
    const DatasetState savedState = state;
    QVector<QVariant>* savedValues = calcValues;
    const int savedRow = calcRow;
    state = DatasetState::CalcFields;
    calcValues = &values;
    calcRow = row;
    auto restore = [&] {
        state = savedState;
        calcValues = savedValues;
        calcRow = savedRow;
    };
    try {
        q->onCalcFields(*q);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// For the row being edited the results go into the buffer, because that is where readValue and
// valueAt look for it.
void Dataset::Impl::recalcAll()
{
    if (!hasCalcFields())
        return;
    for (int i = 0; i < int(rows.size()); ++i)
        computeCalc(isEditing() && i == cur ? buffer : rows[i].values, i);
}

void Dataset::Impl::recalcRow(int row)
{
    if (!hasCalcFields() || row < 0 || row >= int(rows.size()))
        return;
    computeCalc(isEditing() && row == cur ? buffer : rows[row].values, row);
}

void Dataset::Impl::recalcBuffer()
{
    if (!hasCalcFields() || !isEditing())
        return;
    computeCalc(buffer, cur);
}

QVariant Dataset::Impl::normalized(const Field& f, const QVariant& v) const
{
    if (isNullValue(v))
        return {};
    switch (f.type()) {
    case FieldType::Text: {
        const QString s = v.typeId() == QMetaType::Double ? numfmt::floatToStr(v.toDouble()) : v.toString();
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Float: {
        if (v.typeId() == QMetaType::QString) {
            const auto d = numfmt::toDouble(v.toString());
            return d ? QVariant(*d) : QVariant();
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case FieldType::Integer: {
        if (v.typeId() == QMetaType::QString) {
            const auto n = numfmt::toInt(v.toString());
            return n ? QVariant(*n) : QVariant();
        }
        if (v.typeId() == QMetaType::Double)
            return int(roundHalfEven(v.toDouble()));
        bool ok = false;
        const int n = v.toInt(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    }
    return {};
}

// Picks out the data fields in field order. The result is indexed by position among the data
// fields, not by field index: with fields A (data), C (calculated) and B (data), the values 1, 9,
// 2 give 1, 2. DatasetRow::original has this form, so code that compares or restores it must count
// the same way.
QVector<QVariant> Dataset::Impl::dataValues(const QVector<QVariant>& values) const
{
    // Without calculated or aggregate fields the row's values are its data values: share them (copy on write)
    // instead of holding every fetched row twice.
    const bool allData = std::all_of(fields.begin(), fields.end(),
                                     [](const auto& f) { return f->kind() == FieldKind::Data; });
    if (allData && values.size() == qsizetype(fields.size()))
        return values;
    QVector<QVariant> out;
    for (const auto& f : fields)
        if (f->kind() == FieldKind::Data)
            out.append(values.value(f->index()));
    return out;
}

// Ties the fields to the cursor's columns. A dataset without fields gets one per column, marked
// dynamic so that close() removes them again. columnOfField then maps a field index to a column
// index, with -1 for calculated and aggregate fields. Names match without regard to case, and the
// first matching column wins.
void Dataset::Impl::startCursor(std::unique_ptr<RowCursor> c, const QList<FieldDef>& columns)
{
    if (fields.empty()) {
        dynamicFields = true;
        for (const FieldDef& col : columns)
            q->addField(col);
    }
    columnOfField.fill(-1, int(fields.size()));
    for (const auto& f : fields) {
        if (f->kind() != FieldKind::Data)
            continue;
        int found = -1;
        for (int i = 0; i < columns.size(); ++i)
            if (columns.at(i).name.compare(f->name(), Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        if (found < 0) {
            // Copied before the clean-up, since removeDynamicFields can destroy the field that f
            // refers to.
            const QString name = f->name();
            removeDynamicFields();
            throw DatasetError(QString::fromUtf8(texts::fieldNotFound).arg(name));
        }
        columnOfField[f->index()] = found;
    }
    cursor = std::move(c);
}

// The common end of open, refresh and openWith. startWindow comes after startCursor, because it
// looks up the key among fields that startCursor may just have created, and before fetchRows,
// which asks whether the list is windowed. A packet of 0 reads the cursor to its end.
void Dataset::Impl::openOn(std::unique_ptr<RowCursor> c, int packet, bool fromProvider)
{
    const QList<FieldDef> columns = c->columns();
    startCursor(std::move(c), columns);
    keyed = nullptr;
    if (fromProvider)
        startWindow();
    try {
        fetchRows(packet);
    } catch (...) {
        // A row that cannot be read leaves the list closed, not half open.
        cursor.reset();
        rows.clear();
        removeDynamicFields();
        throw;
    }
    // Cursor and end flags are in place before setState emits, so a listener already sees the
    // first row as current. An empty list has cur -1 and both flags set.
    cur = rows.empty() ? -1 : 0;
    bof = true;
    eof = rows.empty();
    setState(DatasetState::Browse);
    notifyRows();
    notifyData(nullptr);
    fire(q->afterOpen);
    fire(q->afterScroll);
}

// Turns a raw row in column order into a row in field order and keeps its data values as the base
// for change tracking. listed marks it as coming from the provider's list. seq is left to the
// caller, because rows read forwards and rows read backwards are numbered differently.
DatasetRow Dataset::Impl::rowOf(const QVector<QVariant>& raw)
{
    DatasetRow row;
    row.values = emptyValues();
    for (const auto& f : fields) {
        const int col = columnOfField.value(f->index(), -1);
        if (col >= 0)
            row.values[f->index()] = normalized(*f, raw.value(col));
    }
    row.original = dataValues(row.values);
    row.listed = true;
    return row;
}

// Appends up to count rows, or all that remain when count is 0 or less, and returns how many were
// added. It sends no signal; callers do. The cursor is dropped only when a read finds nothing:
// with 20 rows and a count of 20 the first call adds 20 and keeps the cursor, and the next adds 0
// and drops it.
int Dataset::Impl::fetchRows(int count)
{
    if (!cursor && tailCut)
        reopenTail();
    if (!cursor)
        return 0;
    const int firstNew = int(rows.size());
    // A row added here that the read reaches by its key stays where it was added and is not listed twice.
    const QSet<QString> skipped = windowed() ? unlistedKeys() : QSet<QString>();
    int added = 0;
    while (count <= 0 || added < count) {
        std::optional<QVector<QVariant>> raw = cursor->fetch();
        if (!raw) {
            cursor.reset();
            break;
        }
        DatasetRow row = rowOf(*raw);
        if (!skipped.isEmpty() && skipped.contains(row.values.value(keyIndex).toString()))
            continue;
        row.seq = nextSeq++;
        rows.push_back(std::move(row));
        ++added;
    }
    if (hasCalcFields())
        for (int i = firstNew; i < int(rows.size()); ++i)
            computeCalc(rows[i].values, i);
    if (added > 0)
        touch();
    return added;
}

// Tells whether rows may be dropped and read again without losing anything: no open edit, no
// cached deletion, no row without an original, no data value that differs from its original. Code
// that trims or replaces the window depends on this.
bool Dataset::Impl::unchanged() const
{
    if (isEditing() || !deleted.empty())
        return false;
    for (const DatasetRow& row : rows) {
        if (!row.original)
            return false;
        // Values that still share their storage with the original cannot differ from it, which
        // spares most comparisons in a list of data fields only.
        if (row.values.isSharedWith(*row.original))
            continue;
        const QVector<QVariant> now = dataValues(row.values);
        for (int i = 0; i < now.size(); ++i)
            if (!sameValue(now.at(i), row.original->value(i)))
                return false;
    }
    return true;
}

// The key of the outermost row, at either end, that came from the list. Rows added here are passed
// over, because they stand where they were inserted and their key says nothing about how far the
// list has been read.
QVariant Dataset::Impl::keyOfListed(bool fromHead) const
{
    const int n = int(rows.size());
    for (int k = 0; k < n; ++k) {
        const DatasetRow& row = rows[fromHead ? k : n - 1 - k];
        if (row.listed)
            return row.values.value(keyIndex);
    }
    return {};
}

QSet<QString> Dataset::Impl::unlistedKeys() const
{
    QSet<QString> keys;
    for (const DatasetRow& row : rows)
        if (!row.listed && !isNullValue(row.values.value(keyIndex)))
            keys.insert(row.values.value(keyIndex).toString());
    // The key typed into a record being inserted is still in the buffer, while its row in rows
    // holds nulls, so it has to be collected separately.
    if (isEditing() && state == DatasetState::Insert && !isNullValue(buffer.value(keyIndex)))
        keys.insert(buffer.value(keyIndex).toString());
    return keys;
}

// Decides whether the list is kept as a window of rows around the cursor. That takes a positive
// packet size, a provider with keyed reads, and its key present as a data field. If one of these
// is missing, keyed stays null and the list simply grows as it is read.
void Dataset::Impl::startWindow()
{
    keyed = nullptr;
    keyIndex = -1;
    headCut = tailCut = false;
    KeyedReads* reads = provider ? provider->keyedReads() : nullptr;
    const Field* key = reads ? q->findField(reads->keyField()) : nullptr;
    if (packetRecords <= 0 || !key || key->kind() != FieldKind::Data)
        return;
    keyed = reads;
    keyIndex = key->index();
}

// Continues after the last listed row once trimBack has dropped the rows behind it and closed the
// cursor. With no listed row left there is no key to go on from, so reading starts at the
// beginning.
void Dataset::Impl::reopenTail()
{
    tailCut = false;
    const QVariant key = keyOfListed(false);
    cursor = isNullValue(key) ? keyed->openKeyed(KeyedReads::From::Start, {})
                              : keyed->openKeyed(KeyedReads::From::After, key);
}

int Dataset::Impl::readBefore(int count)
{
    if (count <= 0)
        count = packetRecords;
    const QVariant key = keyOfListed(true);
    headCut = false;
    if (isNullValue(key))
        return 0;
    std::unique_ptr<RowCursor> before = keyed->openKeyedRows(KeyedReads::From::Before, key, count);
    const QSet<QString> skipped = unlistedKeys();
    std::vector<DatasetRow> read;
    while (int(read.size()) < count) {
        std::optional<QVector<QVariant>> raw = before->fetch();
        if (!raw)
            break;
        DatasetRow row = rowOf(*raw);
        if (!skipped.isEmpty() && skipped.contains(row.values.value(keyIndex).toString()))
            continue;
        row.seq = --headSeq;
        read.push_back(std::move(row));
    }
    headCut = int(read.size()) == count;
    const int n = int(read.size());
    if (n == 0)
        return 0;
    rows.insert(rows.begin(), std::make_move_iterator(read.rbegin()), std::make_move_iterator(read.rend()));
    if (cur >= 0)
        cur += n;
    if (returnRow >= 0)
        returnRow += n;
    if (hasCalcFields())
        for (int i = 0; i < n; ++i)
            computeCalc(rows[i].values, i);
    touch();
    return n;
}

// Drops all rows and cached deletions and reads one packet from the given place, so call it only
// when unchanged() holds. It leaves cur on the first row and sends no signal.
void Dataset::Impl::replaceWindow(KeyedReads::From from, const QVariant& key)
{
    const bool descending = from == KeyedReads::From::End || from == KeyedReads::From::Before;
    // Opened before anything is cleared: if this throws, the rows held are still there.
    std::unique_ptr<RowCursor> read = keyed->openKeyed(from, key);
    rows.clear();
    deleted.clear();
    cursor.reset();
    tailCut = false;
    if (!descending) {
        cursor = std::move(read);
        fetchRows(packetRecords);
        // Set after fetchRows. Unless the read began at the start of the list, rows may exist in
        // front of the window.
        headCut = from != KeyedReads::From::Start;
    } else {
        // The last rows, read backwards from the end: the window ends with the list.
        std::vector<DatasetRow> back;
        while (int(back.size()) < packetRecords) {
            std::optional<QVector<QVariant>> raw = read->fetch();
            if (!raw)
                break;
            back.push_back(rowOf(*raw));
        }
        headCut = int(back.size()) == packetRecords;
        // Numbered while walking back into list order, so that seq rises from the first row to the
        // last.
        for (auto it = back.rbegin(); it != back.rend(); ++it) {
            it->seq = nextSeq++;
            rows.push_back(std::move(*it));
        }
        if (hasCalcFields())
            for (int i = 0; i < int(rows.size()); ++i)
                computeCalc(rows[i].values, i);
    }
    cur = rows.empty() ? -1 : 0;
    touch();
}

// Drops rows far in front of the cursor once the window has outgrown windowRows(), keeping
// packetRecords rows before the current one. With 120 rows held, 100 allowed, packets of 20 and
// cur at 50, min(20, 30) = 20 rows go and cur becomes 30. The caller sends the signal.
bool Dataset::Impl::trimFront()
{
    if (!windowed() || int(rows.size()) <= windowRows() || !unchanged())
        return false;
    int drop = std::min(int(rows.size()) - windowRows(), std::max(0, cur - packetRecords));
    // A row added here stays where it was added until the window is read anew: it and the rows after it are kept.
    for (int i = 0; i < drop; ++i)
        if (!rows[i].listed)
            drop = i;
    if (drop <= 0)
        return false;
    rows.erase(rows.begin(), rows.begin() + drop);
    cur -= drop;
    headCut = true;
    touch();
    return true;
}

// The counterpart of trimFront for rows far behind the cursor; cur stays as it is. An added row
// and those before it are kept: with 120 rows and a drop of 20, an added row at index 110 lowers
// the drop to 120 - 1 - 110 = 9.
bool Dataset::Impl::trimBack()
{
    if (!windowed() || int(rows.size()) <= windowRows() || !unchanged())
        return false;
    int drop = std::min(int(rows.size()) - windowRows(), std::max(0, int(rows.size()) - 1 - cur - packetRecords));
    for (int i = int(rows.size()) - drop; i < int(rows.size()); ++i)
        if (!rows[i].listed)
            drop = int(rows.size()) - 1 - i;
    if (drop <= 0)
        return false;
    rows.erase(rows.end() - drop, rows.end());
    // The open cursor stands behind the rows just dropped, so reading on from it would leave a
    // gap. tailCut makes the next fetchRows reopen the read after the last row kept.
    cursor.reset();
    tailCut = true;
    touch();
    return true;
}

void Dataset::Impl::ensureRows(int count)
{
    // Rows after a window cut at its end are read again by key.
    if (int(rows.size()) >= count || !(cursor || tailCut))
        return;
    const int before = int(rows.size());
    while ((cursor || tailCut) && int(rows.size()) < count)
        fetchRows(packetRecords > 0 ? packetRecords : 0);
    if (int(rows.size()) != before)
        notifyRows();
}

// Ends an open edit before the cursor moves or changes are written: an altered record is posted,
// an untouched one is cancelled, which removes a new record nobody filled in. post() can throw,
// for instance on an empty required field, and then the caller's move does not take place.
void Dataset::Impl::settle()
{
    if (!isEditing())
        return;
    if (modified)
        q->post();
    else
        q->cancel();
}

// Makes the present values the new base, so that changes() comes out empty. The listed flag is
// left alone: a row added here still counts as added after it has been written.
void Dataset::Impl::takeAsBase()
{
    for (DatasetRow& row : rows)
        row.original = dataValues(row.values);
    deleted.clear();
}

// The single path for cursor moves. The scroll events fire even if the target is the current row,
// while the signal is sent only when the row or an end flag differs. Callers settle() first and
// pass a row that exists.
void Dataset::Impl::moveTo(int row, bool atBof, bool atEof)
{
    fire(q->beforeScroll);
    const bool changed = row != cur || atBof != bof || atEof != eof;
    cur = row;
    // The end flags are set before anyone hears of the move: record buttons enable themselves from them.
    bof = atBof;
    eof = atEof;
    if (changed)
        notifyScroll();
    fire(q->afterScroll);
}

void Dataset::Impl::hitEnd(bool atBof, bool atEof)
{
    // A move past either end changes no row, but the buttons that follow the end flags must still hear of it.
    const bool changed = atBof != bof || atEof != eof;
    bof = atBof;
    eof = atEof;
    if (changed)
        notifyScroll();
}

// Destroys the fields created from a cursor's columns, and with them any Field reference still
// held outside. Fields defined through addField or setFieldDefs stay for the next open.
void Dataset::Impl::removeDynamicFields()
{
    if (!dynamicFields)
        return;
    fields.clear();
    dynamicFields = false;
}

// Evaluates expressions such as SUM(Qty) over the rows held, not over rows still to be fetched.
// Nulls are skipped, so AVG of 2, null, 4 is 6 / 2 = 3. COUNT counts the non-null values and gives
// 0 when there are none, where the other functions give null. An expression that does not match,
// COUNT(*) among them, or an unknown field gives null.
QVariant Dataset::Impl::computeAggregate(const Field& f) const
{
    static const QRegularExpression expr(QStringLiteral(R"(^\s*(SUM|MIN|MAX|AVG|COUNT)\s*\(\s*(\w+)\s*\)\s*$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = expr.match(f.def().expression);
    if (!m.hasMatch())
        return {};
    const QString fn = m.captured(1).toUpper();
    const Field* source = q->findField(m.captured(2));
    if (!source)
        return {};
    double acc = 0;
    int n = 0;
    for (int i = 0; i < int(rows.size()); ++i) {
        // The row being edited counts with its unposted values, so totals follow the typing.
        const QVariant v = isEditing() && i == cur ? buffer.value(source->index()) : rows[i].values.value(source->index());
        if (isNullValue(v))
            continue;
        const double x = v.toDouble();
        // The first value seeds MIN and MAX. Starting from 0 would make the MIN of 5 and 3 come
        // out as 0.
        if (n == 0)
            acc = fn == u"MIN" || fn == u"MAX" ? x : 0;
        if (fn == u"SUM" || fn == u"AVG")
            acc += x;
        else if (fn == u"MIN")
            acc = std::min(acc, x);
        else if (fn == u"MAX")
            acc = std::max(acc, x);
        ++n;
    }
    if (fn == u"COUNT")
        return n;
    if (n == 0)
        return {};
    return fn == u"AVG" ? acc / n : acc;
}

// --- Dataset ------------------------------------------------------------------------------------------

Dataset::Dataset(const QString& name, QObject* parent) : QObject(parent), d(std::make_unique<Impl>(this))
{
    setObjectName(name);
}

Dataset::~Dataset() = default;

// A field's index is its position in this list and also its slot in each row's values, which is
// why fields cannot be added while rows are held.
Field& Dataset::addField(const FieldDef& def)
{
    if (isActive())
        throw DatasetError(QStringLiteral("%1: Cannot perform this operation on an open dataset").arg(objectName()));
    d->fields.push_back(std::make_unique<Field>(this, def, int(d->fields.size())));
    return *d->fields.back();
}

void Dataset::setFieldDefs(const QList<FieldDef>& defs)
{
    clearFields();
    for (const FieldDef& def : defs)
        addField(def);
}

// Forgets the dynamic mark as well, so that fields added afterwards by hand outlive close().
void Dataset::clearFields()
{
    if (isActive())
        throw DatasetError(QStringLiteral("%1: Cannot perform this operation on an open dataset").arg(objectName()));
    d->fields.clear();
    d->dynamicFields = false;
}

int Dataset::fieldCount() const
{
    return int(d->fields.size());
}

Field& Dataset::field(int index) const
{
    return *d->fields.at(index);
}

Field* Dataset::findField(const QString& name) const
{
    for (const auto& f : d->fields)
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

// For code that cannot go on without the field: throws where findField returns null. The message
// names the origin file if one is set, otherwise the dataset.
Field& Dataset::fieldByName(const QString& name) const
{
    if (Field* f = findField(name))
        return *f;
    const QString owner = d->origin.isEmpty() ? objectName() : d->origin;
    throw DatasetError(QString::fromUtf8(texts::datasetFieldNotFound).arg(owner, name));
}

void Dataset::setOrigin(const QString& file)
{
    d->origin = file;
}

QString Dataset::origin() const
{
    return d->origin;
}

QStringList Dataset::fieldNames() const
{
    QStringList out;
    for (const auto& f : d->fields)
        out << f->name();
    return out;
}

void Dataset::setProvider(std::shared_ptr<Provider> provider)
{
    d->provider = std::move(provider);
}

void Dataset::setCommandText(const QString& sql)
{
    d->commandText = sql;
}

QString Dataset::commandText() const
{
    return d->commandText;
}

void Dataset::setPacketRecords(int count)
{
    d->packetRecords = count;
}

int Dataset::packetRecords() const
{
    return d->packetRecords;
}

// True means only that a read is worth trying: a cursor that has just delivered its last row is
// still open, and fetchMore may then add nothing.
bool Dataset::canFetchMore() const
{
    return d->cursor != nullptr || d->tailCut;
}

void Dataset::fetchMore()
{
    if (!canFetchMore())
        return;
    if (d->fetchRows(d->packetRecords > 0 ? d->packetRecords : 0) > 0)
        d->notifyRows();
}

void Dataset::fetchAll()
{
    if (!canFetchMore())
        return;
    if (d->fetchRows(0) > 0)
        d->notifyRows();
}

// Does nothing on an open dataset. beforeOpen fires ahead of the provider check, so a handler may
// still supply the provider or the command text.
void Dataset::open()
{
    if (isActive())
        return;
    d->fire(beforeOpen);
    if (!d->provider)
        throw DatasetError(QStringLiteral("%1: Missing data provider or data packet").arg(objectName()));
    d->openOn(d->provider->open(d->commandText), d->packetRecords, true);
}

// Closes and reads again. close() does not post, so an unposted edit and the cached changes are
// discarded; apply them first if they matter.
void Dataset::refresh()
{
    if (!isActive()) {
        open();
        return;
    }
    // A re-read should not throw the user back to the first bill: the cursor keeps its place in the rows held.
    const int row = recNo();
    // Position and key are taken before close() wipes them. In a window recNo() counts from the
    // window's first row, so the same number finds the same place only if the new window starts at
    // the same key: row 31 of a window starting at key 500 needs a read from 500 on.
    KeyedReads* const keyed = d->headCut ? d->keyed : nullptr;
    const QVariant head = keyed ? d->keyOfListed(true) : QVariant();
    close();
    if (keyed && !isNullValue(head)) {
        // The window is read again from its first row, by key, rather than everything before it.
        d->fire(beforeOpen);
        d->openOn(keyed->openKeyed(KeyedReads::From::AtLeast, head), d->packetRecords, true);
        // openOn has just reset the flag through startWindow, but the rows in front of the head
        // key still exist and must stay reachable.
        d->headCut = d->windowed();
    } else {
        open();
    }
    // setRecNo reads on as far as the row (a list read in packets holds only its first rows now).
    if (row > 1 && !isEmpty())
        setRecNo(row);
}

// Opens on rows in memory, without a provider. The packet size 0 takes over all rows at once,
// whatever packetRecords says.
void Dataset::openWith(const QList<FieldDef>& columns, const QList<QVector<QVariant>>& rows)
{
    close();
    d->fire(beforeOpen);
    d->openOn(std::make_unique<MemoryCursor>(columns, rows), 0);
}

// Replaces the rows with copies of those the other dataset holds, matching data fields by name. A
// field without a counterpart stays null. Each copy gets its own original, so the copied rows do
// not count as pending changes. A closed dataset is put into browse state without beforeOpen or
// afterOpen.
void Dataset::copyRowsFrom(const Dataset& other)
{
    if (&other == this)
        return;
    if (!isActive()) {
        if (d->fields.empty()) {
            for (const auto& f : other.d->fields)
                if (f->kind() == FieldKind::Data)
                    addField(f->def());
            // addField does not mark them, so this does: fields borrowed from the other dataset go
            // away again on close().
            d->dynamicFields = true;
        }
        d->setState(DatasetState::Browse);
    }
    d->settle();
    d->rows.clear();
    d->deleted.clear();
    QVector<int> from(fieldCount(), -1);
    for (const auto& f : d->fields) {
        const Field* src = other.findField(f->name());
        if (f->kind() == FieldKind::Data && src && src->kind() == FieldKind::Data)
            from[f->index()] = src->index();
    }
    for (int i = 0; i < other.recordCount(); ++i) {
        DatasetRow row;
        row.values = d->emptyValues();
        // valueAt also sees an unposted edit in the other dataset. normalized converts where the
        // two fields differ in type.
        for (const auto& f : d->fields)
            if (from[f->index()] >= 0)
                row.values[f->index()] = d->normalized(*f, other.valueAt(i, from[f->index()]));
        row.original = d->dataValues(row.values);
        row.seq = d->nextSeq++;
        d->rows.push_back(std::move(row));
    }
    d->recalcAll();
    d->cur = d->rows.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->rows.empty();
    d->notifyRows();
    d->notifyData(nullptr);
    d->fire(afterScroll);
}

// Discards everything, including an open edit and unwritten changes, without posting. Rows and
// dynamic fields are gone before stateChanged is emitted, so listeners must not use Field
// references they kept.
void Dataset::close()
{
    if (!isActive())
        return;
    d->cursor.reset();
    d->keyed = nullptr;
    d->keyIndex = -1;
    d->headCut = d->tailCut = false;
    d->rows.clear();
    d->deleted.clear();
    d->buffer.clear();
    d->modified = false;
    d->cur = -1;
    d->bof = d->eof = true;
    d->removeDynamicFields();
    d->setState(DatasetState::Inactive);
    d->notifyRows();
    d->notifyData(nullptr);
}

bool Dataset::isActive() const
{
    return d->state != DatasetState::Inactive;
}

DatasetState Dataset::state() const
{
    return d->state;
}

bool Dataset::isModified() const
{
    return d->isEditing() && d->modified;
}

bool Dataset::isReadOnly() const
{
    return d->readOnly;
}

void Dataset::setReadOnly(bool readOnly)
{
    d->readOnly = readOnly;
}

// With the start of the list outside the window, an unchanged window is replaced by the first
// packet. If there are cached changes the rows must stay, so the gap is closed by reading
// backwards packet by packet until headCut clears.
void Dataset::first()
{
    d->checkActive();
    d->settle();
    if (d->windowed() && d->headCut) {
        if (d->unchanged()) {
            d->replaceWindow(KeyedReads::From::Start, {});
        } else {
            while (d->headCut)
                d->readBefore();
        }
        d->notifyRows();
    }
    if (d->rows.empty()) {
        d->bof = d->eof = true;
        return;
    }
    d->moveTo(0, true, false);
}

void Dataset::prior()
{
    d->checkActive();
    d->settle();
    // readBefore stands last because it changes the list; the tests before it decide whether it
    // may run. It shifts cur: at row 0, with 20 rows put in front, cur becomes 20 and the move
    // below goes to row 19.
    if (d->windowed() && d->cur <= 0 && d->headCut && !d->rows.empty() && d->readBefore() > 0) {
        d->trimBack();
        d->notifyRows();
    }
    if (d->cur <= 0) {
        d->hitEnd(true, d->eof);
        return;
    }
    d->moveTo(d->cur - 1, false, false);
}

void Dataset::next()
{
    d->checkActive();
    d->settle();
    const int held = int(d->rows.size());
    // Row cur + 1 exists only when cur + 2 rows are held: to leave row 19 for row 20, 21 rows are
    // needed.
    d->ensureRows(d->cur + 2);
    // Trimmed only after a read has made the list longer. ensureRows has announced the new rows
    // already; this second signal is for the ones removed.
    if (int(d->rows.size()) > held && d->trimFront())
        d->notifyRows();
    if (d->cur + 1 >= int(d->rows.size())) {
        d->hitEnd(d->bof, true);
        return;
    }
    d->moveTo(d->cur + 1, false, false);
}

void Dataset::last()
{
    d->checkActive();
    d->settle();
    // Needs an unchanged window, because replaceWindow throws the held rows away. With cached
    // changes, fetchAll reads on to the end instead. After a replacement fetchAll finds nothing
    // left to read.
    if (d->windowed() && canFetchMore() && d->unchanged()) {
        // The last packet, read backwards from the end, instead of every row before it.
        d->replaceWindow(KeyedReads::From::End, {});
        d->notifyRows();
    }
    fetchAll();
    if (d->rows.empty()) {
        d->bof = d->eof = true;
        return;
    }
    d->moveTo(int(d->rows.size()) - 1, false, true);
}

bool Dataset::bof() const
{
    return d->bof || d->rows.empty();
}

bool Dataset::eof() const
{
    return d->eof || d->rows.empty();
}

bool Dataset::isEmpty() const
{
    return d->rows.empty();
}

int Dataset::recordCount() const
{
    return int(d->rows.size());
}

// Counts from 1, and is 0 when there is no current row. Inside onCalcFields it is the number of
// the row being worked out, not of the cursor's row.
int Dataset::recNo() const
{
    if (d->state == DatasetState::CalcFields)
        return d->calcRow + 1;
    return d->cur + 1;
}

void Dataset::setRecNo(int recNo)
{
    d->checkActive();
    d->settle();
    d->ensureRows(recNo);
    if (d->rows.empty())
        return;
    // Out-of-range numbers land on the nearest row: with 10 rows, 0 goes to row 1 and 15 to row
    // 10. Neither end flag is set, even on the first or last row.
    const int row = std::clamp(recNo, 1, int(d->rows.size())) - 1;
    d->moveTo(row, false, false);
}

bool Dataset::locate(const QString& fieldName, const QVariant& value)
{
    d->checkActive();
    const Field& f = fieldByName(fieldName);
    d->settle();
    const QVariant wanted = d->normalized(f, value);
    if (d->windowed() && f.index() == d->keyIndex && !isNullValue(wanted)) {
        for (int i = 0; i < int(d->rows.size()); ++i)
            if (sameValue(d->rows[i].values.value(f.index()), wanted)) {
                d->moveTo(i, false, false);
                return true;
            }
        if (!(d->headCut || canFetchMore()))
            return false;
        if (d->unchanged()) {
            // One index look-up: the row, if it exists, starts a new window, read on from the same cursor.
            const int around = d->rowsAroundJump();
            std::unique_ptr<RowCursor> read = d->keyed->openKeyedRows(KeyedReads::From::AtLeast, wanted,
                                                                       around < d->packetRecords ? around : 0);
            std::optional<QVector<QVariant>> raw = read->fetch();
            if (!raw)
                return false;
            DatasetRow found = d->rowOf(*raw);
            if (!sameValue(found.values.value(f.index()), wanted))
                return false;
            d->rows.clear();
            d->deleted.clear();
            found.seq = d->nextSeq++;
            d->rows.push_back(std::move(found));
            d->cursor = std::move(read);
            d->tailCut = false;
            d->fetchRows(around - 1);
            // A read limited to the rows around the jump ends there: the rows after it come by key when wanted.
            if (around < d->packetRecords && d->cursor) {
                d->cursor.reset();
                d->tailCut = true;
            }
            d->headCut = true;
            if (d->hasCalcFields())
                d->computeCalc(d->rows[0].values, 0);
            d->cur = 0;
            // With the rows before it as well, so that a move back or a view above the row needs no read.
            d->readBefore(around);
            d->notifyRows();
            d->moveTo(d->cur, false, false);
            return true;
        }
    }
    for (int i = 0;; ++i) {
        if (i >= int(d->rows.size())) {
            if (!d->cursor)
                return false;
            d->ensureRows(i + 1);
            if (i >= int(d->rows.size()))
                return false;
        }
        if (sameValue(d->rows[i].values.value(f.index()), wanted)) {
            d->moveTo(i, false, false);
            return true;
        }
    }
}

QString Dataset::windowKey() const
{
    return d->windowed() ? d->keyed->keyField() : QString();
}

// Like readValue, but for a given row. An aggregate is the same for every row, so it is answered
// before the row is checked. Positions outside the list give null.
QVariant Dataset::valueAt(int row, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    const Field& f = field(fieldIndex);
    if (f.kind() == FieldKind::Aggregate)
        return aggregateValue(f.name());
    if (row < 0 || row >= int(d->rows.size()))
        return {};
    if (d->isEditing() && row == d->cur)
        return d->buffer.value(fieldIndex);
    return d->rows[row].values.value(fieldIndex);
}

QString Dataset::textAt(int row, int fieldIndex, TextKind kind) const
{
    if (fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    const Field& f = field(fieldIndex);
    const QVariant v = valueAt(row, fieldIndex);
    return kind == TextKind::Display ? f.displayTextOf(v) : f.stringOf(v);
}

void Dataset::append()
{
    d->checkCanModify();
    d->settle();
    // The new row goes after the rows fetched so far: fetching a long list to its end just to append is too slow.
    d->fire(beforeInsert);
    d->fire(beforeScroll);
    d->startNewRecord(int(d->rows.size()), d->cur);
}

void Dataset::insert()
{
    d->checkCanModify();
    d->settle();
    d->fire(beforeInsert);
    d->fire(beforeScroll);
    // The new row takes the current row's place and pushes it down. If it is cancelled, the old
    // row is back at this index, so it is also the place to return to. In an empty list cur is -1,
    // and the row goes to 0 with nothing to return to.
    const int at = std::max(d->cur, 0);
    d->startNewRecord(at, d->rows.empty() ? -1 : at);
}

void Dataset::Impl::startNewRecord(int at, int returnTo)
{
    returnRow = returnTo;
    DatasetRow row;
    row.values = emptyValues();
    row.seq = nextSeq++;
    rows.insert(rows.begin() + at, std::move(row));
    insertedRow = at;
    cur = at;
    buffer = emptyValues();
    modified = false;
    inNewRecord = true;
    setState(DatasetState::Insert);
    try {
        recalcBuffer();
        fire(q->onNewRecord);
    } catch (...) {
        // A refusing new-record rule leaves the list as it was.
        inNewRecord = false;
        insertedRow = -1;
        rows.erase(rows.begin() + cur);
        cur = returnRow;
        buffer.clear();
        setState(DatasetState::Browse);
        throw;
    }
    inNewRecord = false;
    modified = false;
    bof = eof = false;
    // The rows before the new one keep their positions.
    for (int row = at; row < int(rows.size()); ++row)
        recalcRow(row);
    notifyRows();
    insertedRow = -1;
    notifyScroll();
    fire(q->afterInsert);
    fire(q->afterScroll);
}

// Copies the current row into the buffer and works on the copy, which is what lets cancel()
// restore the row. beforeEdit fires before anything changes, so a handler that throws prevents the
// edit. A call during an edit or insert does nothing.
void Dataset::edit()
{
    d->checkCanModify();
    if (d->isEditing())
        return;
    if (d->rows.empty())
        throw DatasetError(d->tr(texts::emptyDataset));
    d->fire(beforeEdit);
    d->buffer = d->rows[d->cur].values;
    d->modified = false;
    d->setState(DatasetState::Edit);
    d->notifyRecord();
    d->fire(afterEdit);
}

// Moves the buffer into the row. The row's original stays as it was, so the change remains pending
// until applyUpdates or markChangesWritten. A missing required value throws before anything is
// stored, leaving the edit open with its input.
void Dataset::post()
{
    if (!d->isEditing())
        throw DatasetError(d->tr(texts::notEditing));
    // beforePost runs first so that a rule may still fill a required column, or discard the record.
    d->fire(beforePost);
    if (!d->isEditing())
        return;
    for (const auto& f : d->fields)
        if (f->kind() == FieldKind::Data && f->isRequired() && isNullValue(d->buffer.value(f->index())))
            throw DatasetError(QString::fromUtf8(texts::fieldRequired).arg(f->displayLabel()));
    d->rows[d->cur].values = d->buffer;
    d->buffer.clear();
    d->modified = false;
    // The state must change before recalcRow, which writes to the buffer for as long as the
    // dataset is editing that row.
    d->setState(DatasetState::Browse);
    // Only the posted row changed: a calculated field is worked out from its own row, so the others stand.
    d->recalcRow(d->cur);
    d->notifyRecord();
    d->fire(afterPost);
}

// Drops the buffer, and for an insert the new row too. After an append to 5 rows made from row
// index 2, the row at index 5 goes and cur returns to 2.
void Dataset::cancel()
{
    if (!d->isEditing())
        return;
    d->fire(beforeCancel);
    const bool wasInsert = d->state == DatasetState::Insert;
    if (wasInsert) {
        d->rows.erase(d->rows.begin() + d->cur);
        d->cur = std::min(d->returnRow, int(d->rows.size()) - 1);
        if (d->cur < 0 && !d->rows.empty())
            d->cur = 0;
    }
    d->buffer.clear();
    d->modified = false;
    d->setState(DatasetState::Browse);
    // A cancelled insert moves the rows after it; a cancelled edit only restores its own row.
    if (wasInsert)
        d->recalcAll();
    else
        d->recalcRow(d->cur);
    if (wasInsert) {
        d->notifyRows();
        d->notifyData(nullptr);
    } else {
        d->notifyRecord();
    }
    d->fire(afterCancel);
    if (wasInsert) {
        d->notifyScroll();
        d->fire(afterScroll);
    }
}

// On a record being inserted this is the same as cancel(). An open edit of the row is discarded
// together with it.
void Dataset::deleteRecord()
{
    d->checkActive();
    if (d->state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (d->rows.empty())
        throw DatasetError(d->tr(texts::emptyDataset));
    d->checkCanModify();
    d->fire(beforeDelete);
    d->fire(beforeScroll);
    DatasetRow removed = std::move(d->rows[d->cur]);
    d->rows.erase(d->rows.begin() + d->cur);
    // Only a row with an original has to be deleted by the provider. A row added here and not yet
    // written just disappears. The original is reported, not the edited values.
    if (removed.original)
        d->deleted.push_back(std::move(removed));
    d->buffer.clear();
    d->modified = false;
    d->setState(DatasetState::Browse);
    if (d->windowed() && d->rows.empty()) {
        // The window's last row went: the rows beyond it are still there.
        d->fetchRows(d->packetRecords);
        if (d->rows.empty() && d->headCut)
            d->readBefore();
    }
    // The index stays, so the following row becomes current; after deleting the last one the
    // cursor steps back. Of 5 rows, deleting index 1 leaves cur at 1, deleting index 4 moves it to
    // 3.
    d->cur = std::min(d->cur, int(d->rows.size()) - 1);
    if (d->cur < 0 && !d->rows.empty())
        d->cur = 0;
    d->bof = d->eof = d->rows.empty();
    d->recalcAll();
    d->notifyRows();
    d->notifyData(nullptr);
    d->fire(afterDelete);
    d->notifyScroll();
    d->fire(afterScroll);
}

// Returns to the base last read or taken over: added rows go, deleted rows come back, changed rows
// get their original values. The cursor stays on its record if that still exists, otherwise it
// goes to the first row.
void Dataset::cancelUpdates()
{
    if (!isActive())
        return;
    if (d->isEditing())
        cancel();
    const qint64 currentSeq = d->cur >= 0 ? d->rows[d->cur].seq : -1;
    std::vector<DatasetRow> kept;
    for (DatasetRow& row : d->rows) {
        if (!row.original)
            continue;
        kept.push_back(std::move(row));
    }
    for (DatasetRow& row : d->deleted)
        kept.push_back(std::move(row));
    d->deleted.clear();
    // Deleted rows were put at the end; seq takes them back to their places, and rows read in
    // front of the window have lower numbers than the rest.
    std::sort(kept.begin(), kept.end(), [](const DatasetRow& a, const DatasetRow& b) { return a.seq < b.seq; });
    for (DatasetRow& row : kept) {
        // k counts data fields only, matching the compact form that dataValues gives original,
        // while values is addressed by field index.
        int k = 0;
        for (const auto& f : d->fields)
            if (f->kind() == FieldKind::Data)
                row.values[f->index()] = row.original->value(k++);
    }
    d->rows = std::move(kept);
    int newCur = d->rows.empty() ? -1 : 0;
    for (int i = 0; i < int(d->rows.size()); ++i)
        if (d->rows[i].seq == currentSeq)
            newCur = i;
    const bool moved = newCur < 0 || d->rows[newCur].seq != currentSeq;
    d->cur = newCur;
    d->bof = d->eof = d->rows.empty();
    d->recalcAll();
    d->notifyRows();
    d->notifyData(nullptr);
    if (moved) {
        d->notifyScroll();
        d->fire(afterScroll);
    }
}

// Whether changes() would list anything; stops at the first change.
bool Dataset::Impl::hasChanges() const
{
    // Values are compared, not edits: a row changed and then changed back to its original values
    // does not count.
    if (!deleted.empty())
        return true;
    for (const DatasetRow& row : rows) {
        if (!row.original)
            return true;
        const QVector<QVariant> now = dataValues(row.values);
        for (int i = 0; i < now.size(); ++i)
            if (!sameValue(now.at(i), row.original->value(i)))
                return true;
    }
    return false;
}

// The cached changes as the provider receives them: deletions first, then changed and new rows in list order.
QList<RowChange> Dataset::Impl::changes() const
{
    const Impl& d = *this;
    QStringList names;
    for (const auto& f : d.fields)
        if (f->kind() == FieldKind::Data)
            names << f->name();
    // The old and new values in each change run parallel to names, data fields only, so calculated
    // and aggregate fields are never sent to the provider.
    QList<RowChange> changes;
    for (const DatasetRow& row : d.deleted)
        changes.append({RowChange::Kind::Delete, names, *row.original, {}});
    for (const DatasetRow& row : d.rows) {
        const QVector<QVariant> now = d.dataValues(row.values);
        // Without an original the row does not exist at the provider, so there are no old values
        // to give.
        if (!row.original) {
            changes.append({RowChange::Kind::Insert, names, {}, now});
            continue;
        }
        bool same = true;
        for (int i = 0; i < now.size() && same; ++i)
            same = sameValue(now.at(i), row.original->value(i));
        if (!same)
            changes.append({RowChange::Kind::Modify, names, *row.original, now});
    }
    return changes;
}

void Dataset::applyUpdates(int maxErrors)
{
    // The provider stops at its first failure; with nothing applied the cached changes stay as they are.
    Q_UNUSED(maxErrors);
    d->checkActive();
    // An open edit is posted first, so that its values are in rows and take part in changes().
    d->settle();
    const QList<RowChange> changes = d->changes();
    // Comes before the provider check: a dataset without a provider may be applied as long as
    // nothing has changed.
    if (changes.isEmpty())
        return;
    if (!d->provider)
        throw DatasetError(QStringLiteral("%1: Missing data provider or data packet").arg(objectName()));
    // If this throws, takeAsBase is not reached and the changes stay pending for another attempt.
    d->provider->apply(changes);
    d->takeAsBase();
}

// Clears the pending changes without calling the provider, for a caller that has stored them in
// some other way.
void Dataset::markChangesWritten()
{
    d->checkActive();
    d->settle();
    if (!d->hasChanges())
        return;
    d->takeAsBase();
}

// Builds the full change list to count it, so avoid it in tight loops. An edit in the buffer is
// not counted before post(), but a record being inserted is, since its row already stands in the
// list without an original.
int Dataset::changeCount() const
{
    return int(d->changes().size());
}

// Worked out on first request and then served from the cache in d->aggregates, so controls can ask
// repeatedly without running over the rows each time. Null for a closed dataset or a field that is
// not an aggregate.
QVariant Dataset::aggregateValue(const QString& fieldName) const
{
    const Field* f = findField(fieldName);
    if (!f || f->kind() != FieldKind::Aggregate || !isActive())
        return {};
    if (!d->aggregates)
        d->aggregates.emplace();
    auto it = d->aggregates->find(f->index());
    if (it == d->aggregates->end())
        it = d->aggregates->insert(f->index(), d->computeAggregate(*f));
    return *it;
}

// Calls nest: signals resume when enableControls has been called as often as this. A surplus
// enableControls is ignored.
void Dataset::disableControls()
{
    ++d->disableCount;
}

void Dataset::enableControls()
{
    if (d->disableCount == 0)
        return;
    if (--d->disableCount > 0)
        return;
    if (d->pendingRows) {
        // Cleared before the signal, so that a change made by a listener which disables controls
        // again is remembered anew.
        d->pendingRows = false;
        emit rowsChanged();
    }
    // Sent unconditionally, because data changes and scrolls that happened in between were not
    // recorded. It follows rowsChanged, so listeners know the row list before they refresh values.
    emit dataChanged(nullptr);
}

int Dataset::changedRow() const
{
    return d->changedRow;
}

int Dataset::insertedRow() const
{
    return d->insertedRow;
}

bool Dataset::controlsDisabled() const
{
    return d->disableCount > 0;
}

// Lists the rows held, without fetching more. The row being edited appears with its buffer values,
// through valueAt, and "current" counts from 1. NaN and infinite numbers are written as null,
// since JSON cannot express them.
QString Dataset::dumpJson() const
{
    QJsonArray rows;
    for (int r = 0; r < recordCount(); ++r) {
        QJsonObject row;
        for (const auto& f : d->fields) {
            if (f->kind() == FieldKind::Aggregate)
                continue;
            const QVariant v = valueAt(r, f->index());
            if (isNullValue(v))
                row.insert(f->name(), QJsonValue::Null);
            else if (f->type() == FieldType::Text)
                row.insert(f->name(), v.toString());
            else if (f->type() == FieldType::Integer)
                row.insert(f->name(), v.toInt());
            else if (std::isfinite(v.toDouble()))
                row.insert(f->name(), v.toDouble());
            else
                row.insert(f->name(), QJsonValue::Null);
        }
        rows.append(row);
    }
    QJsonObject aggregates;
    for (const auto& f : d->fields) {
        if (f->kind() != FieldKind::Aggregate)
            continue;
        const QVariant v = aggregateValue(f->name());
        aggregates.insert(f->name(), isNullValue(v) ? QJsonValue(QJsonValue::Null) : QJsonValue(v.toDouble()));
    }
    QJsonObject top;
    top.insert(QStringLiteral("dataset"), objectName());
    top.insert(QStringLiteral("state"), QString::fromLatin1(stateName(d->state)));
    top.insert(QStringLiteral("current"), recNo());
    top.insert(QStringLiteral("rows"), rows);
    if (!aggregates.isEmpty())
        top.insert(QStringLiteral("aggregates"), aggregates);
    return QString::fromUtf8(QJsonDocument(top).toJson(QJsonDocument::Compact));
}

const char* stateName(DatasetState state)
{
    switch (state) {
    case DatasetState::Inactive: return "inactive";
    case DatasetState::Browse: return "browse";
    case DatasetState::Edit: return "edit";
    case DatasetState::Insert: return "insert";
    case DatasetState::CalcFields: return "calcFields";
    }
    return "";
}

} // namespace data
