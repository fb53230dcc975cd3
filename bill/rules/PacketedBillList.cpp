// The bill list read in packets, which lists a bill stored while the list is only partly read once.
#include "bill/rules/PacketedBillList.h"

#include "bill/rules/BillProviders.h"
#include "data/Dataset.h"
#include "data/Field.h"

#include <optional>

namespace bill {

namespace {

// Hands over the rows of the open read except the bills stored since it began.
class SkipStoredCursor : public data::RowCursor {
public:
    SkipStoredCursor(std::unique_ptr<data::RowCursor> inner, std::shared_ptr<const QSet<QString>> stored)
        : m_inner(std::move(inner)), m_stored(std::move(stored))
    {
        const QList<data::FieldDef> columns = m_inner->columns();
        for (int i = 0; i < columns.size(); ++i) {
            if (columns[i].name.compare(QLatin1String("MASTERBILLID"), Qt::CaseInsensitive) == 0)
                m_numberColumn = i;
        }
    }

    QList<data::FieldDef> columns() const override { return m_inner->columns(); }

    std::optional<QVector<QVariant>> fetch() override
    {
        for (;;) {
            std::optional<QVector<QVariant>> row = m_inner->fetch();
            if (!row || m_numberColumn < 0 || m_stored->isEmpty()
                || !m_stored->contains(row->value(m_numberColumn).toString()))
                return row;
        }
    }

private:
    std::unique_ptr<data::RowCursor> m_inner;
    std::shared_ptr<const QSet<QString>> m_stored;
    int m_numberColumn = -1;
};

} // namespace

PacketedBillList::PacketedBillList(data::Connection& reading)
    : m_inner(std::make_unique<BillListProvider>(reading)), m_stored(std::make_shared<QSet<QString>>())
{
}

PacketedBillList::~PacketedBillList() = default;

void PacketedBillList::attach(data::Dataset& list, data::Connection& reading)
{
    auto provider = std::make_shared<PacketedBillList>(reading);
    const auto stored = list.afterPost;
    list.afterPost = [stored, storedHere = provider->m_stored](data::Dataset& posted) {
        // A list held as a window by bill number keeps the stored bill from being listed twice itself, also once
        // the bill has left the window and is read again in its place.
        if (posted.canFetchMore() && posted.windowKey().isEmpty())
            storedHere->insert(posted.fieldByName(QStringLiteral("MASTERBILLID")).asString());
        if (stored)
            stored(posted);
        // The save has written the header itself: the stored row is the list's base, so the list may let it go
        // and read it again by its number like any other.
        if (posted.state() == data::DatasetState::Browse)
            posted.markChangesWritten();
    };
    list.setProvider(std::move(provider));
    list.setPacketRecords(kPacketRecords);
    list.setCommandText(kBillListStatement);
}

std::unique_ptr<data::RowCursor> PacketedBillList::open(const QString& commandText)
{
    m_stored->clear();
    return std::make_unique<SkipStoredCursor>(m_inner->open(commandText), m_stored);
}

data::KeyedReads* PacketedBillList::keyedReads()
{
    return m_inner->keyedReads();
}

void PacketedBillList::apply(const QList<data::RowChange>& changes)
{
    m_inner->apply(changes);
}

} // namespace bill
