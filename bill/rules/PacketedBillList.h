// The bill list read in packets, which lists a bill stored while the list is only partly read once.
#pragma once

#include "data/Provider.h"

#include <QSet>
#include <QString>
#include <memory>

namespace data {
class Connection;
class Dataset;
}

namespace bill {

class BillListProvider;

// The bill list opens on its first rows and reads on as the user moves: a long list would otherwise be read whole
// before the window shows. It is held as a window read by bill number (first, last, a bill found, the packets
// beyond either end), so no move reads the bills before its target. A bill stored while the list is still being
// read stands in the list where it was added; when a read reaches the same bill by its number, it is not handed
// over a second time.
class PacketedBillList : public data::Provider {
public:
    static constexpr int kPacketRecords = 500;

    explicit PacketedBillList(data::Connection& reading);
    ~PacketedBillList() override;

    // Puts the list on a provider of this kind, the layout's statement and the packet size, and chains onto its
    // afterPost ahead of the handler already there (the save), to note each bill stored while the list is still
    // being read. Attach it once the save is attached.
    static void attach(data::Dataset& list, data::Connection& reading);

    // A fresh read lists every stored bill in its place.
    std::unique_ptr<data::RowCursor> open(const QString& commandText) override;
    void apply(const QList<data::RowChange>& changes) override;
    // The window's keyed reads; the list itself keeps a bill stored meanwhile from being listed twice there.
    data::KeyedReads* keyedReads() override;

private:
    std::unique_ptr<BillListProvider> m_inner;
    std::shared_ptr<QSet<QString>> m_stored;
};

} // namespace bill
