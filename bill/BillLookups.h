// The bill window's look-ups: each opens a search dialog and carries the chosen record back into the bill.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace data {
class DataSource;
class Dataset;
class SqlProvider;
}
namespace search {
class TFrmgetdata;
}

namespace bill {

struct BillContext;

// One entry per look-up. Each creates its dialog for that use only and discards it before returning. They throw
// what the assignments they make throw (the not-editing error of a browsed header, a refusal of a validation):
// the window calls them inside its guard. Each returns true when the user confirmed.
class BillLookups {
public:
    // window: the parent of the dialogs and of the lists created here; searchSource: the window's DS_Search;
    // projects: the window's CDS_PROJ. The context supplies the bill list, the line list, the reading connection
    // and the messages seam.
    BillLookups(QWidget* window, BillContext& context, data::DataSource& searchSource, data::Dataset& projects);
    ~BillLookups();
    BillLookups(const BillLookups&) = delete;
    BillLookups& operator=(const BillLookups&) = delete;

    // Where Search.ini lies (the window's host folder).
    void setHostFolder(const QString& folder) { m_hostFolder = folder; }

    // "查詢F1" after the window's rights check, and "主檔查詢": find a bill and move the bill list to it.
    bool searchBills();
    // "子檔查詢": find a bill line of any bill and move the bill list to the bill that holds it.
    bool searchBillsByLine();
    // Double click in the customer combo: the chosen CUST_ID goes into the header's CUST_ID.
    bool searchCustomer();
    // The project box's button: the chosen PROJ_ID goes into the header's PROJ_ID.
    bool searchProject();
    // "包裝查詢": the chosen SAL_BARCODE goes into TEMPPRODID of the current line.
    bool searchSalesBarcode();
    // "單品查詢": codeType is the index of the code-type group (0 to 3). One new line per chosen code, in the
    // order chosen; with none chosen, the product at the grid's cursor goes into the current line.
    bool searchProducts(int codeType);

    // The lists opened by their look-up the first time it runs, then kept open.
    data::Dataset* CDS_SearchCust;
    data::DataSource* DS_SearchCust;
    data::Dataset* CDS_ProdSale;

    // Called with each dialog just before it is shown (tests and the scripted driver reach it by object name).
    std::function<void(QWidget* dialog)> beforeShow;

private:
    bool pickOne(data::DataSource& source, data::Dataset& initial, const QString& table,
                 const std::function<void(data::Dataset& chosen)>& useChoice);
    void editCurrentLine();
    std::unique_ptr<search::TFrmgetdata> newDialog();

    QPointer<QWidget> m_window;
    BillContext& m_context;
    data::DataSource& m_searchSource;
    data::Dataset& m_projects;
    std::shared_ptr<data::SqlProvider> m_reader;
    QString m_hostFolder;
};

} // namespace bill
