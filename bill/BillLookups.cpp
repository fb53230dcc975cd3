// The bill window's look-ups: each opens a search dialog and carries the chosen record back into the bill.
#include "bill/BillLookups.h"

#include "bill/BillContext.h"
#include "data/DataSource.h"
#include "data/Dataset.h"
#include "data/SqlProvider.h"
#include "search/GetdataMuti.h"
#include "search/Getdata.h"
#include "search/LookupLists.h"

namespace bill {

namespace {

constexpr const char* kBillTable = "ADMINISTER_MASTER";
constexpr const char* kLineTable = "ADMINISTER_SUB";
constexpr const char* kCustomerTable = "CUSTOMER";
constexpr const char* kProjectTable = "PROJ_ITEM";
constexpr const char* kSalesBarcodeTable = "PROD_SALE";
constexpr const char* kProductTable = "PRODUCT";

// Only goods go into bills, listed by product code.
search::SearchCondition goodsCondition()
{
    search::SearchCondition goods;
    // Goods are nearly every product: through the flag's index the engine would first gather all of them into a
    // bitmap, at every read of a packet or a jump, a cost that grows with the table. Without it (the flag as an
    // expression) it walks the codes in order and checks each row's flag, stopping once the packet is full.
    goods.filter = QStringLiteral("FLAG || '' = :GOODS_FLAG");
    goods.params.insert(QStringLiteral("GOODS_FLAG"), QString::fromUtf8("商品"));
    goods.orderBy = QStringList{QStringLiteral("PROD_ID")};
    return goods;
}

// A column of the chosen row by its name, ignoring case; empty when the list has no such column or no row.
QString chosenText(const data::Dataset& list, const char* column)
{
    if (!list.isActive() || list.isEmpty())
        return {};
    const data::Field* f = list.findField(QLatin1String(column));
    return f ? f->asString() : QString();
}

// A list that is already open is used as it stands, without reading the table again.
void openOnce(data::Dataset& list)
{
    if (!list.isActive())
        list.open();
}

} // namespace

// The reading connection must be set in the context before this runs, because the provider is
// built on it at once. Both lists share that provider, are read-only, and stay closed until a
// look-up first needs them.
BillLookups::BillLookups(QWidget* window, BillContext& context, data::DataSource& searchSource,
                         data::Dataset& projects)
    : m_window(window), m_context(context), m_searchSource(searchSource), m_projects(projects),
      m_reader(std::make_shared<data::SqlProvider>(*context.reading))
{
    CDS_SearchCust = new data::Dataset(QStringLiteral("CDS_SearchCust"), window);
    CDS_SearchCust->setFieldDefs(search::searchCustomerFieldDefs());
    CDS_SearchCust->setProvider(m_reader);
    CDS_SearchCust->setCommandText(QStringLiteral("select * from CUSTOMER\nORDER BY CUST_ID"));
    CDS_SearchCust->setReadOnly(true);
    DS_SearchCust = new data::DataSource(QStringLiteral("DS_SearchCust"), window);
    DS_SearchCust->setDataset(CDS_SearchCust);

    CDS_ProdSale = new data::Dataset(QStringLiteral("CDS_ProdSale"), window);
    CDS_ProdSale->setFieldDefs(search::prodSaleFieldDefs());
    CDS_ProdSale->setProvider(m_reader);
    CDS_ProdSale->setCommandText(QStringLiteral("select * from PROD_SALE\norder by SAL_BARCODE"));
    CDS_ProdSale->setReadOnly(true);
}

BillLookups::~BillLookups() = default;

// Every look-up gets a fresh dialog, so no search text or result carries over from the one before.
// The host folder is passed on only when one has been set.
std::unique_ptr<search::TFrmgetdata> BillLookups::newDialog()
{
    auto dialog = std::make_unique<search::TFrmgetdata>(*m_context.reading, m_window);
    if (!m_hostFolder.isEmpty())
        dialog->setHostFolder(m_hostFolder);
    dialog->setMessages(m_context.messages);
    return dialog;
}

// The shared course of the single-choice look-ups: show `initial` in the dialog, wait for it to
// close, and hand the chosen list to `useChoice`. Returns false on cancel, with the bill
// untouched; true means confirmed, even when the callback found nothing to use.
bool BillLookups::pickOne(data::DataSource& source, data::Dataset& initial, const QString& table,
                          const std::function<void(data::Dataset& chosen)>& useChoice)
{
    // Set anew each time, because an earlier look-up through the same source may have left it on
    // another list.
    source.setDataset(&initial);
    std::unique_ptr<search::TFrmgetdata> dialog = newDialog();
    dialog->setSearchSource(&source);
    dialog->setInitialList(&initial);
    dialog->setTableName(table);
    // The hook sees the dialog fully set up, just before exec blocks until it is closed.
    if (beforeShow)
        beforeShow(dialog.get());
    dialog->exec();
    if (!dialog->confirmed())
        return false;
    // The chosen row lives in the list the grid showed last, which may be the dialog's own result list.
    data::Dataset* chosen = source.dataset();
    // The callback runs while the dialog still exists, so a result list that belongs to it can
    // still be read.
    if (chosen)
        useChoice(*chosen);
    return true;
}

bool BillLookups::searchBills()
{
    data::Dataset& master = *m_context.master;
    return pickOne(m_searchSource, master, QLatin1String(kBillTable), [&master](data::Dataset& chosen) {
        // A bill stored after the list was read is not in it: the cursor then stays.
        master.locate(QStringLiteral("MASTERBILLID"), chosenText(chosen, "MASTERBILLID"));
    });
}

// Starts from the current bill's lines, but the choice moves the header cursor to the bill that
// holds the chosen line. With no bill number chosen the cursor stays.
bool BillLookups::searchBillsByLine()
{
    data::Dataset& master = *m_context.master;
    return pickOne(m_searchSource, *m_context.lines, QLatin1String(kLineTable), [&master](data::Dataset& chosen) {
        const QString bill = chosenText(chosen, "MASTERBILLID");
        if (!bill.isEmpty())
            master.locate(QStringLiteral("MASTERBILLID"), bill);
    });
}

bool BillLookups::searchCustomer()
{
    openOnce(*CDS_SearchCust);
    data::Dataset& master = *m_context.master;
    return pickOne(*DS_SearchCust, *CDS_SearchCust, QLatin1String(kCustomerTable), [&master](data::Dataset& chosen) {
        // Only the customer number is written here; a confirmed choice without a row writes an
        // empty one.
        master.fieldByName(QStringLiteral("CUST_ID")).setAsString(chosenText(chosen, "CUST_ID"));
    });
}

bool BillLookups::searchProject()
{
    data::Dataset& master = *m_context.master;
    return pickOne(m_searchSource, m_projects, QLatin1String(kProjectTable), [&master](data::Dataset& chosen) {
        master.fieldByName(QStringLiteral("PROJ_ID")).setAsString(chosenText(chosen, "PROJ_ID"));
    });
}

// Makes sure there is a line to write into: a line already being edited is kept, an empty bill
// gets a new line, and otherwise the current line goes into edit.
void BillLookups::editCurrentLine()
{
    data::Dataset& lines = *m_context.lines;
    if (lines.isEditing())
        return;
    if (lines.isEmpty())
        lines.append();
    else
        lines.edit();
}

bool BillLookups::searchSalesBarcode()
{
    openOnce(*CDS_ProdSale);
    data::Dataset& lines = *m_context.lines;
    return pickOne(m_searchSource, *CDS_ProdSale, QLatin1String(kSalesBarcodeTable), [&](data::Dataset& chosen) {
        // The barcode goes into TEMPPRODID, the same field the product look-up fills, so both
        // kinds of code enter the line by one way.
        const QString barcode = chosenText(chosen, "SAL_BARCODE");
        editCurrentLine();
        lines.fieldByName(QStringLiteral("TEMPPRODID")).setAsString(barcode);
    });
}

// Stands apart from pickOne because this dialog brings its own product list and can return several
// codes at once.
bool BillLookups::searchProducts(int codeType)
{
    auto dialog = std::make_unique<search::TFrmgetdataMuti>(*m_context.reading, m_window);
    if (!m_hostFolder.isEmpty())
        dialog->setHostFolder(m_hostFolder);
    dialog->setMessages(m_context.messages);
    dialog->setCodeType(codeType);
    dialog->setSearchSource(dialog->DS_PRODUCT);
    dialog->setTableName(QLatin1String(kProductTable));
    // The same condition serves the search and its reset, so resetting does not bring in products
    // other than goods.
    dialog->setSearchCondition(goodsCondition());
    dialog->setResetCondition(goodsCondition());
    // Opened after the conditions are set, so that they are in place for the first read.
    dialog->CDS_PRODUCT->open();
    if (beforeShow)
        beforeShow(dialog.get());
    dialog->exec();
    if (!dialog->confirmed())
        return false;

    data::Dataset& lines = *m_context.lines;
    // The codes are copied out before the dialog is destroyed, and the bill's lines are changed
    // only after that.
    const QStringList codes = dialog->chosenCodes();
    const QString returned = dialog->returnedCode();
    dialog.reset();
    // With no list of codes, the single returned code goes into the current line in place of what
    // it held.
    if (codes.isEmpty()) {
        editCurrentLine();
        lines.fieldByName(QStringLiteral("TEMPPRODID")).setAsString(returned);
        return true;
    }
    // Each append first posts the line before it through the posting checks; a refusal ends the run there.
    for (const QString& code : codes) {
        // With codes A, B and C, appending B posts A and appending C posts B; C is left in edit,
        // not yet posted.
        lines.append();
        lines.fieldByName(QStringLiteral("TEMPPRODID")).setAsString(code);
    }
    return true;
}

} // namespace bill
