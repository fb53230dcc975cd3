// Posting, saving, deleting and cancelling a bill: the header's before-post checks and completion, the save that
// replaces the stored bill whole in one transaction, the delete with its confirmation, and the cancel.
#pragma once

#include "bill/BillContext.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace data {
class Dataset;
class Field;
class Query;
}

namespace bill {

class BillNumbering;
class HeaderRules;
class HeaderView;
struct MasterFields;

// The ADMINISTER_SUB columns in the order the save writes them.
QStringList storedLineColumns();

class BillSaving {
public:
    // sqlMaster and sqlSub run on the writing connection (SQL_Master, SQL_Sub).
    BillSaving(BillContext& context, HeaderView& view, BillNumbering& numbering, HeaderRules& header,
               data::Query& sqlMaster, data::Query& sqlSub);
    ~BillSaving();

    // Hangs the handlers below on the header list. Looks up every column it reads or writes first, so that a list
    // without one fails here (data::DatasetError) rather than in the middle of a save.
    void attach();

    // Checks and completes the header, re-posts every line, then writes the bill. Any refusal or database error
    // abandons the post: the header stays in edit or insert state with the values it had, and nothing is stored.
    void CDS_SaleMasterBeforePost(data::Dataset& master);
    void CDS_SaleMasterAfterPost(data::Dataset& master);
    void CDS_SaleMasterBeforeDelete(data::Dataset& master);
    void CDS_SaleMasterAfterDelete(data::Dataset& master);
    void CDS_SaleMasterAfterCancel(data::Dataset& master);

private:
    struct Columns;

    [[noreturn]] void refuse(const QString& message);
    // The connection was lost inside the number's or the save's transaction, and the data layer has attached anew:
    // the message; the bill stays as it is, so that the next F8 stores it whole under the number it keeps.
    [[noreturn]] void refuseAfterLoss();
    void numberAndSave(data::Dataset& master);
    void settleEditedLine();
    bool hasStoredLine() const;
    void repostLines(data::Dataset& master);
    void saveBill(data::Dataset& master);

    BillContext& m_context;
    HeaderView& m_view;
    BillNumbering& m_numbering;
    HeaderRules& m_header;
    data::Query& m_sqlMaster;
    data::Query& m_sqlSub;
    // The number drawn for the bill being inserted whose save did not complete, and its date: the next attempt on
    // the same record keeps it. The save replaces a stored bill of that number, so a commit that went through
    // before the connection dropped is not stored a second time under a new number.
    QString m_pendingNumber;
    QString m_pendingDate;
    // Built by attach().
    std::unique_ptr<MasterFields> m_head;
    std::unique_ptr<Columns> m_columns;
};

} // namespace bill
