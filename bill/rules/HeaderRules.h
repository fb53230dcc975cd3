// The rules of the bill header: new-bill defaults, the date, customer, salesperson and project validations,
// the settled-bill guard, keeping the line list on the current bill, and copying a bill.
#pragma once

#include "bill/BillContext.h"

#include <QDate>
#include <functional>
#include <memory>

namespace data {
class Dataset;
class Field;
}

namespace bill {

class BillLinesProvider;
class BillNumbering;
class HeaderView;
struct MasterFields;

QString billDateText(const QDate& date);   // "YYYY/MM/DD"
// True for an empty text or a real calendar date written "YYYY/MM/DD": a bill number and a counter row are built
// from the bill date, so nothing else may stand there.
bool isBillDateText(const QString& text);

class HeaderRules {
public:
    HeaderRules(BillContext& context, HeaderView& view, BillNumbering& numbering, BillLinesProvider& lines);
    ~HeaderRules();

    // Hangs the handlers below on the header list and its columns; throws data::DatasetError when the list lacks
    // one of the header columns.
    void attach();

    void CDS_SaleMasterNewRecord(data::Dataset& master);
    void CDS_SaleMasterAfterInsert(data::Dataset& master);
    void CDS_SaleMasterBeforeEdit(data::Dataset& master);
    void CDS_SaleMasterBeforeOpen(data::Dataset& master);
    void CDS_SaleMasterAfterOpen(data::Dataset& master);
    void CDS_SaleMasterAfterScroll(data::Dataset& master);
    void CDS_SaleMasterBILL_DATEValidate(data::Field& field);
    void CDS_SaleMasterACC_DATEValidate(data::Field& field);
    void CDS_SaleMasterCUST_IDValidate(data::Field& field);
    void CDS_SaleMasterSALES_IDValidate(data::Field& field);
    void CDS_SaleMasterPROJ_IDValidate(data::Field& field);

    // The line list follows the current header: its lines, ordered by entry time.
    void reloadLines();
    // While browsing, the project name box follows the displayed bill.
    void refreshProjectName();
    // Copies the current bill into a new one left in insert state. False when the copy did not start (the header
    // is not browsed) or was ended by a refused column.
    bool copyCurrentBill();

    bool headerOpened() const { return m_headerOpened; }
    // True while copyCurrentBill() fills the new header.
    bool isCopying() const { return m_copying; }

    // Today's date for new bills; tests fix it.
    std::function<QDate()> today = [] { return QDate::currentDate(); };

private:
    [[noreturn]] void refuse(const QString& message);
    QString projectName(const QString& projectId);

    BillContext& m_context;
    HeaderView& m_view;
    BillNumbering& m_numbering;
    BillLinesProvider& m_lines;
    std::unique_ptr<MasterFields> m_fields;   // built by attach()
    bool m_copying = false;
    bool m_headerOpened = false;
};

} // namespace bill
