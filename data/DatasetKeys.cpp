// Jumps by key in a list held as a window: the first key at or after a value, from the rows held when they show it,
// else by one index look-up of a single row; and how many rows a jump reads around the row found.
#include "Dataset.h"
#include "DatasetImpl.h"

namespace data {

std::optional<QVariant> Dataset::Impl::heldKeyAtLeast(const QString& wanted) const
{
    // The rows held are a stretch of the list in its key's order while nothing was added, moved or changed.
    if (rows.empty() || !unchanged())
        return std::nullopt;
    for (const DatasetRow& row : rows)
        if (!row.listed)
            return std::nullopt;
    const auto keyOf = [this](std::size_t i) { return rows[i].values.value(keyIndex).toString(); };
    // The codes sort by their characters' values, as the engine's binary order of the key has them.
    std::size_t low = 0, high = rows.size();
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (keyOf(mid).compare(wanted) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    if (low == rows.size()) {
        // Past every row held: none in the list only when the list's end is held.
        if (cursor || tailCut)
            return std::nullopt;
        return QVariant();
    }
    // The first held row at or after the value is the list's when a held row before it is below the value, or
    // when it is the list's first row.
    if (low == 0 && headCut)
        return std::nullopt;
    return rows[low].values.value(keyIndex);
}

void Dataset::setJumpRecords(int count)
{
    d->jumpRecords = count;
}

int Dataset::Impl::rowsAroundJump() const
{
    return jumpRecords > 0 && jumpRecords < packetRecords ? jumpRecords : packetRecords;
}

QVariant Dataset::keyAtLeast(const QVariant& value)
{
    if (!d->windowed())
        return {};
    const Field& key = field(d->keyIndex);
    const QVariant wanted = d->normalized(key, value);
    if (!wanted.isValid() || wanted.isNull())
        return {};
    if (key.type() == FieldType::Text)
        if (const std::optional<QVariant> held = d->heldKeyAtLeast(wanted.toString()))
            return *held;
    std::unique_ptr<RowCursor> read = d->keyed->openKeyedRows(KeyedReads::From::AtLeast, wanted, 1);
    std::optional<QVector<QVariant>> raw = read->fetch();
    return raw ? d->rowOf(*raw).values.value(d->keyIndex) : QVariant();
}

} // namespace data
