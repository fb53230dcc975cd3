// What the bill window runs on, without its widgets: connections, statements, lists, providers and rules, wired.
#pragma once

#include "bill/BillContext.h"

#include <QObject>
#include <functional>
#include <memory>

namespace data {
class Connection;
struct ConnectionParams;
class DataSource;
class Dataset;
class Query;
}
namespace frame {
class Messages;
}

namespace bill {

class BillNumbering;
class BillSaving;
class HeaderRules;
class HeaderView;
class LineRules;
class OrderImport;

// Builds and owns, in the window's order: both connections, the direct statements, the lists with their statements
// and providers, the rules' context, and the rules hung on the lists. The window binds its controls to these and
// reads its settings into the context; the rule tests and the numbering peer run the same wiring without widgets.
class BillWiring {
public:
    enum class Rules {
        All,               // as the window runs them
        WithoutLineRules,  // the header rules and the save alone, for tests that post hand-made lines
    };

    // Both connections take their parameters from `params` at every connect; nothing connects before openLists().
    // The lists and data sources are children of `owner` (the window: they go with its controls, which find them by
    // name), or of the wiring itself when there is none.
    BillWiring(std::function<data::ConnectionParams()> params, frame::Messages& messages, HeaderView& view,
               Rules rules = Rules::All, QObject* owner = nullptr);
    ~BillWiring();
    BillWiring(const BillWiring&) = delete;
    BillWiring& operator=(const BillWiring&) = delete;

    // As the window opens them: the reading connection, the bill list (its lines follow), customers, the lines,
    // projects.
    void openLists();
    // Closes every list; the statements and connections go with the wiring.
    void closeLists();

    BillContext& context() { return m_context; }
    BillNumbering& numbering() { return *m_numbering; }
    HeaderRules& header() { return *m_header; }
    BillSaving& saving() { return *m_saving; }
    OrderImport& orderImport() { return *m_orderImport; }
    LineRules* lineRules() { return m_lineRules.get(); }   // null without the line rules

    // Components, named as the window's layout names them.
    data::Connection* SQLConnection1 = nullptr;
    data::Connection* SQLConnection2 = nullptr;
    data::Query* SQLQuery1 = nullptr;
    data::Query* SQLQuery2 = nullptr;
    data::Query* SQL_ID = nullptr;
    data::Query* SQL_Master = nullptr;
    data::Query* SQL_Sub = nullptr;
    data::Dataset* CDS_SaleMaster = nullptr;
    data::Dataset* CDS_SaleSub = nullptr;
    data::Dataset* CDS_CUST = nullptr;
    data::Dataset* CDS_Emp = nullptr;
    data::Dataset* CDS_PROJ = nullptr;
    data::Dataset* CDS_Query1 = nullptr;
    data::DataSource* DataSource2 = nullptr;
    data::DataSource* DS_Search = nullptr;

private:
    struct Owners;
    // Declared first: the connections and statements outlive the rules that use them.
    std::unique_ptr<Owners> m_owners;
    BillContext m_context;
    std::unique_ptr<BillNumbering> m_numbering;
    std::unique_ptr<HeaderRules> m_header;
    std::unique_ptr<BillSaving> m_saving;
    std::unique_ptr<OrderImport> m_orderImport;
    std::unique_ptr<LineRules> m_lineRules;
};

} // namespace bill
