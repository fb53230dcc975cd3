// Posting, saving, deleting and cancelling a bill: the header's before-post checks and completion, the save that
// replaces the stored bill whole in one transaction, the delete with its confirmation, and the cancel.
#include "bill/rules/BillSaving.h"

#include "bill/Texts.h"
#include "bill/rules/Amounts.h"
#include "bill/rules/BillNumbering.h"
#include "bill/rules/HeaderRules.h"
#include "bill/rules/HeaderView.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Errors.h"
#include "data/Query.h"
#include "data/Transaction.h"
#include "frame/Messages.h"


namespace bill {

namespace {

// How each stored column is written: the cached value (empty as NULL), its text (empty as ''), or a number taken
// through its text with a fallback for empty.
enum class Write { Value, Text, NumberOr0, NumberOr100, ZeroIfEmpty, BillDate, AccountDate };

struct Column {
    const char* name;
    Write write;
};

constexpr Column kHeaderColumns[] = {
    {"MASTERBILLID", Write::Value}, {"BILL_DATE", Write::Value}, {"SALES_ID", Write::Value},
    {"SALES_NAME", Write::Value}, {"CUST_ID", Write::Value}, {"CUST_NAME", Write::Value},
    {"SOURCEID", Write::Text}, {"SOURCE_DATE", Write::Text}, {"TOTAL_AMT", Write::Value},
    {"TOTAL_TAX", Write::Value}, {"TOTAL_MONEY", Write::Value}, {"NOW_REC", Write::Value},
    {"TOTAL_DISCOUNT", Write::Value}, {"SURPLUS", Write::Value}, {"RECED_AMT", Write::Value},
    {"STORE_ID", Write::Value}, {"STOCK_ID", Write::Value}, {"STOCK_NAME", Write::Text}, {"FLAG", Write::Text},
    {"TAX_KIND", Write::Value}, {"FR_FLAG", Write::Text}, {"NOTE", Write::Text}, {"PRICE_FLAG", Write::Value},
    {"REC_MEM", Write::Text}, {"REC_ADD", Write::Text}, {"REC_PHONE", Write::Text}, {"INVOICE_NUM", Write::Text},
    {"CHG_DATE", Write::Value}, {"CHG_USER", Write::Value}, {"HOME_BILLID", Write::Text},
    {"U_DIS", Write::NumberOr100}, {"ACC_DATE", Write::AccountDate}, {"INVOICE_CLASS", Write::Text},
    {"PROJ_ID", Write::Text},
};

constexpr Column kLineColumns[] = {
    {"MASTERBILLID", Write::Text}, {"KEYINTIME", Write::Text}, {"PROD_ID", Write::Text},
    {"PROD_NAME", Write::Text}, {"PROD_SCALE", Write::Text}, {"QTY", Write::Value}, {"UNITNAME", Write::Text},
    {"U_PRICE", Write::Value}, {"AMT", Write::Value}, {"BILL_DATE", Write::BillDate}, {"STORE_ID", Write::Text},
    {"STOCK_ID", Write::Text}, {"PROD_BARCODE", Write::Text}, {"SOURCEID", Write::Text},
    {"TEMPPRODID", Write::Text}, {"V_QTY", Write::Value}, {"V_UNIT", Write::Text}, {"V_PRICE", Write::Value},
    {"PACK1_QTY", Write::Value}, {"PACK1_NAME", Write::Text}, {"PACK2_QTY", Write::Value},
    {"PACK2_NAME", Write::Text}, {"STOCK_QTY", Write::Text}, {"PD_ITEMID", Write::Text},
    {"ORDER_QTY", Write::ZeroIfEmpty}, {"ORDER_UNIT", Write::Text}, {"DISCOUNT", Write::Text},
    {"REMARK", Write::Text}, {"SALE_PRICE", Write::Value}, {"CUST_ID", Write::Text}, {"FLAG", Write::Text},
    {"CHG_DATE", Write::Text}, {"CHG_USER", Write::Text}, {"AVG_COST", Write::Value}, {"PACK_QTY", Write::Value},
    {"STD_COST", Write::ZeroIfEmpty}, {"B_PRICE", Write::NumberOr0}, {"U_DIS", Write::NumberOr100},
    {"MS", Write::Text}, {"ACC_DATE", Write::AccountDate}, {"GIVE_QTY", Write::NumberOr0},
    {"V_GIVE_QTY", Write::NumberOr0},
};

template <std::size_t N>
QString insertStatement(const char* table, const Column (&columns)[N])
{
    QStringList names, params;
    for (const Column& column : columns) {
        names << QString::fromLatin1(column.name);
        params << QLatin1Char(':') + QString::fromLatin1(column.name);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QString::fromLatin1(table), names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

const QString kInsertHeader = insertStatement("ADMINISTER_MASTER", kHeaderColumns);
const QString kInsertLine = insertStatement("ADMINISTER_SUB", kLineColumns);
const QString kHeaderStored =
    QStringLiteral("SELECT COUNT(*) AS N FROM ADMINISTER_MASTER WHERE MASTERBILLID = :MASTERBILLID");
const QString kDeleteLines = QStringLiteral("DELETE FROM ADMINISTER_SUB WHERE MASTERBILLID = :MASTERBILLID");
const QString kDeleteHeader = QStringLiteral("DELETE FROM ADMINISTER_MASTER WHERE MASTERBILLID = :MASTERBILLID");
const QString kPostedToSale = QStringLiteral("SELECT COUNT(*) AS N FROM POSTOSALE WHERE MASTERBILLID = :MASTERBILLID");

QVariant written(const QVariant& value, Write write, const QString& billDate, const QString& accountDate)
{
    const bool empty = value.isNull() || !value.isValid();
    switch (write) {
    case Write::Value: return empty ? QVariant() : value;
    case Write::Text: return empty ? QString() : value.toString();
    case Write::NumberOr0: return numberThroughText(value, 0);
    case Write::NumberOr100: return numberThroughText(value, 100);
    case Write::ZeroIfEmpty: return empty ? QVariant(0.0) : value;
    case Write::BillDate: return billDate;
    case Write::AccountDate: return accountDate;
    }
    return value;
}

void set(data::Dataset& dataset, const char* column, const QVariant& value)
{
    dataset.fieldByName(QString::fromLatin1(column)).setValue(value);
}

QString text(const data::Dataset& dataset, const char* column)
{
    return dataset.fieldByName(QString::fromLatin1(column)).asString();
}

} // namespace

QStringList storedLineColumns()
{
    QStringList names;
    for (const Column& column : kLineColumns)
        names << QString::fromLatin1(column.name);
    return names;
}

BillSaving::BillSaving(BillContext& context, HeaderView& view, BillNumbering& numbering, HeaderRules& header,
                       data::Query& sqlMaster, data::Query& sqlSub)
    : m_context(context), m_view(view), m_numbering(numbering), m_header(header), m_sqlMaster(sqlMaster),
      m_sqlSub(sqlSub)
{
}

void BillSaving::attach()
{
    data::Dataset& master = *m_context.master;
    master.beforePost = [this](data::Dataset& d) { CDS_SaleMasterBeforePost(d); };
    master.afterPost = [this](data::Dataset& d) { CDS_SaleMasterAfterPost(d); };
    master.beforeDelete = [this](data::Dataset& d) { CDS_SaleMasterBeforeDelete(d); };
    master.afterDelete = [this](data::Dataset& d) { CDS_SaleMasterAfterDelete(d); };
    master.afterCancel = [this](data::Dataset& d) { CDS_SaleMasterAfterCancel(d); };
}

void BillSaving::refuse(const QString& message)
{
    m_context.messages->warning(message);
    throw data::Abort();
}

void BillSaving::settleEditedLine()
{
    data::Dataset& lines = *m_context.lines;
    if (!lines.isEditing())
        return;
    if (lines.isModified())
        lines.post();
    else
        lines.cancel();
}

bool BillSaving::hasStoredLine() const
{
    const data::Dataset& lines = *m_context.lines;
    const int prodId = lines.fieldByName(QStringLiteral("PROD_ID")).index();
    for (int row = 0; row < lines.recordCount(); ++row) {
        if (!lines.valueAt(row, prodId).toString().isEmpty())
            return true;
    }
    return false;
}

void BillSaving::CDS_SaleMasterBeforePost(data::Dataset& master)
{
    if (text(master, "SALES_NAME").isEmpty())
        refuse(texts::kNoSalesperson);
    if (text(master, "STOCK_ID").isEmpty())
        refuse(texts::kNoWarehouse);
    const QDate billDate = m_view.shownBillDate();
    if (!billDate.isValid())
        refuse(texts::kNoBillDate);
    // A new bill's accounting date follows its bill date below; an existing bill keeps the one shown.
    if (master.state() == data::DatasetState::Edit && !m_view.shownAccountDate().isValid())
        refuse(texts::kNoAccountDate);
    // Refused before a number is drawn: a bill without a product line would write nothing at all.
    settleEditedLine();
    if (!hasStoredLine())
        refuse(texts::kNoLines);

    if (text(master, "SALES_ID").isEmpty())
        set(master, "SALES_ID", m_context.host.userId);
    set(master, "BILL_DATE", billDateText(billDate));
    if (master.state() == data::DatasetState::Insert)
        set(master, "MASTERBILLID", m_numbering.drawNumber(text(master, "BILL_DATE")));

    repostLines(master);

    set(master, "CHG_DATE", billDateText(m_header.today()));
    set(master, "CHG_USER", m_context.host.userId);
    const auto amount = [&](const char* column) { return master.fieldByName(QString::fromLatin1(column)).asFloat(); };
    // TOTAL_MONEY is up to date: the re-post has just recomputed the totals.
    const double surplus = static_cast<double>(
        outstandingAmount(amount("TOTAL_MONEY"), amount("TOTAL_DISCOUNT"), amount("NOW_REC")));
    set(master, "SURPLUS", surplus);
    set(master, "RECED_AMT", amount("TOTAL_MONEY") - surplus);

    // Written here rather than after the post, so that a failed write leaves the bill visibly unsaved.
    saveBill(master);
}

void BillSaving::repostLines(data::Dataset& master)
{
    data::Dataset& lines = *m_context.lines;
    lines.first();
    lines.disableControls();
    try {
        while (!lines.eof()) {
            lines.edit();
            for (const char* column : {"MASTERBILLID", "STOCK_ID", "FLAG", "CUST_ID", "BILL_DATE"})
                set(lines, column, master.fieldByName(QString::fromLatin1(column)).value());
            if (lines.fieldByName(QStringLiteral("PACK_QTY")).isNull())
                set(lines, "PACK_QTY", 1.0);
            if (text(lines, "DISCOUNT").isEmpty()) {
                set(lines, "DISCOUNT",
                    priceRatioText(lines.fieldByName(QStringLiteral("U_PRICE")).asFloat(),
                                   lines.fieldByName(QStringLiteral("SALE_PRICE")).asFloat()));
            }
            if (lines.fieldByName(QStringLiteral("ORDER_QTY")).isNull())
                set(lines, "ORDER_QTY", 0.0);
            try {
                lines.post();
            } catch (const data::Abort&) {
                // A line without a product is dropped by the posting checks (its edit cancelled); that is no refusal.
                if (lines.isEditing())
                    throw;
            }
            lines.next();
        }
    } catch (...) {
        lines.enableControls();
        throw;
    }
    lines.enableControls();
}

void BillSaving::saveBill(data::Dataset& master)
{
    data::Dataset& lines = *m_context.lines;
    if (lines.isEmpty())
        return;
    const QString number = text(master, "MASTERBILLID");
    const QDate shownAccount = m_view.shownAccountDate();
    const QString accountDate = shownAccount.isValid() ? billDateText(shownAccount) : text(master, "ACC_DATE");

    m_view.setBusy(true);
    try {
        data::Transaction transaction(*m_context.writing);
        m_sqlMaster.setSql(kHeaderStored);
        m_sqlMaster.setParam(QStringLiteral("MASTERBILLID"), number);
        m_sqlMaster.open();
        const bool stored = m_sqlMaster.asInteger(QStringLiteral("N")) > 0;
        m_sqlMaster.close();
        if (stored) {
            m_sqlSub.setSql(kDeleteLines);
            m_sqlSub.setParam(QStringLiteral("MASTERBILLID"), number);
            m_sqlSub.execute();
            m_sqlMaster.setSql(kDeleteHeader);
            m_sqlMaster.setParam(QStringLiteral("MASTERBILLID"), number);
            m_sqlMaster.execute();
        }
        insertHeader(master, accountDate);
        const int prodId = lines.fieldByName(QStringLiteral("PROD_ID")).index();
        const QString billDate = text(master, "BILL_DATE");
        for (int row = 0; row < lines.recordCount(); ++row) {
            if (lines.valueAt(row, prodId).toString().isEmpty())
                continue;
            insertLine(row, billDate, accountDate);
        }
        transaction.commit();
    } catch (...) {
        m_view.setBusy(false);
        throw;
    }
    m_view.setBusy(false);
}

void BillSaving::insertHeader(data::Dataset& master, const QString& accountDate)
{
    m_sqlMaster.setSql(kInsertHeader);
    for (const Column& column : kHeaderColumns) {
        const QString name = QString::fromLatin1(column.name);
        m_sqlMaster.setParam(name, written(master.fieldByName(name).value(), column.write, {}, accountDate));
    }
    m_sqlMaster.execute();
}

void BillSaving::insertLine(int row, const QString& billDate, const QString& accountDate)
{
    const data::Dataset& lines = *m_context.lines;
    m_sqlSub.setSql(kInsertLine);
    for (const Column& column : kLineColumns) {
        const QString name = QString::fromLatin1(column.name);
        const QVariant value = lines.valueAt(row, lines.fieldByName(name).index());
        m_sqlSub.setParam(name, written(value, column.write, billDate, accountDate));
    }
    m_sqlSub.execute();
}

void BillSaving::CDS_SaleMasterAfterPost(data::Dataset&)
{
    // The lines just written become the list's base, so a later cancel goes back to what is stored.
    m_context.lines->markChangesWritten();
    m_view.setTerminalReadEnabled(false);
}

void BillSaving::CDS_SaleMasterBeforeDelete(data::Dataset& master)
{
    if (!m_context.messages->confirm(texts::kConfirmDelete))
        throw data::Abort();
    const QString number = text(master, "MASTERBILLID");
    data::Query& query = *m_context.query1;
    query.setSql(kPostedToSale);
    query.setParam(QStringLiteral("MASTERBILLID"), number);
    query.open();
    const bool posted = query.asInteger(QStringLiteral("N")) > 0;
    query.close();
    if (posted)
        refuse(texts::kBillPosted);
    query.setSql(kDeleteHeader);
    query.setParam(QStringLiteral("MASTERBILLID"), number);
    query.execute();
}

void BillSaving::CDS_SaleMasterAfterDelete(data::Dataset& master)
{
    // The header row is gone already: only the list's pending deletion is left to clear.
    master.markChangesWritten();
    m_header.reloadLines();
}

void BillSaving::CDS_SaleMasterAfterCancel(data::Dataset&)
{
    m_context.lines->cancelUpdates();
    m_view.setTerminalReadEnabled(false);
}

} // namespace bill
