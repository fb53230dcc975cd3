// What the bill rules share: the header and line datasets, the statements, the settings and the messages seam.
// The window owns everything here; rule objects keep a reference to the context and never own.
#pragma once

#include "bill/Settings.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>

namespace data {
class Connection;
class Dataset;
class Query;
}
namespace frame {
class Messages;
}

namespace bill {

struct BillContext {
    data::Dataset* master = nullptr;     // CDS_SaleMaster over ADMINISTER_MASTER
    data::Dataset* lines = nullptr;      // CDS_SaleSub over ADMINISTER_SUB (the current bill's lines)
    data::Connection* reading = nullptr; // SQLConnection1
    data::Connection* writing = nullptr; // SQLConnection2
    data::Query* query1 = nullptr;       // SQLQuery1 (reading)
    data::Query* query2 = nullptr;       // SQLQuery2 (reading)
    frame::Messages* messages = nullptr;
    HostSettings host;
    SalesParameters params;
    // A save reads the posting checks of all its lines in one go before re-posting them one by one; the line rules
    // answer each post from what was read (PROD_ID -> NOW_QTY, AVG_COST) until told to forget. Unset: each post
    // reads its own.
    std::function<void(const QHash<QString, std::pair<QVariant, QVariant>>& stockAndCost, const QString& stockId)>
        useRepostChecks;
    std::function<void()> forgetRepostChecks;
};

} // namespace bill
