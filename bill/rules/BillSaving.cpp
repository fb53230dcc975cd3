// Posting, saving, deleting and cancelling a bill: the header's before-post checks and completion, the save that
// replaces the stored bill whole in one transaction, the delete with its confirmation, and the cancel.
#include "bill/rules/BillSaving.h"

#include "bill/MasterFields.h"
#include "bill/Texts.h"
#include "bill/arithmetic/BillArithmetic.h"
#include "bill/rules/BillNumbering.h"
#include "bill/rules/HeaderRules.h"
#include "bill/rules/HeaderView.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Errors.h"
#include "data/NumberFormat.h"
#include "data/Query.h"
#include "data/Transaction.h"
#include "frame/Messages.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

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

// The bill written in one statement, so that a save costs one round trip for its writes whatever its lines: the
// replaced bill's rows deleted (nothing when it is new), the header and up to kLinesPerBlock lines inserted, each
// value a parameter typed as its column. Longer bills take one more block per kLinesPerBlock lines, without the
// header. The line slotCount come in a few sizes, so that a handful of texts stays prepared; a slot left unused carries
// USED = 0 and nulls. kLinesPerBlock keeps the input message (its declared sizes, four bytes a character) well
// under the engine's 64 KiB.
constexpr int kLinesPerBlock = 24;
constexpr int kSlotSizes[] = {4, 8, 16, kLinesPerBlock};

QString linePrefix(int slot) { return QStringLiteral("L%1_").arg(slot); }

// The writes run as statements of their own inside the block (EXECUTE STATEMENT, the values handed over as its
// parameters): compiled where they run, they fire the tables' triggers as they stand now, where a block prepared
// earlier would keep those of its own preparing.
QString insertText(const char* table, const QStringList& names)
{
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(QString::fromLatin1(table), names.join(u','), marks.join(u','));
}

QString saveBlock(int slotCount)
{
    QStringList declared, body;
    declared << QStringLiteral("WRITE_HEAD smallint = :WRITE_HEAD")
             << QStringLiteral("BILL_ID type of column ADMINISTER_MASTER.MASTERBILLID = :BILL_ID");
    QStringList headNames, headValues;
    for (const Column& column : kHeaderColumns) {
        const QString name = QString::fromLatin1(column.name);
        declared << QStringLiteral("H_%1 type of column ADMINISTER_MASTER.%1 = :H_%1").arg(name);
        headNames << name;
        headValues << QStringLiteral("H_") + name;
    }
    body << QStringLiteral("if (WRITE_HEAD = 1) then begin "
                           "execute statement ('delete from ADMINISTER_SUB where MASTERBILLID = ?') (BILL_ID); "
                           "execute statement ('delete from ADMINISTER_MASTER where MASTERBILLID = ?') (BILL_ID); "
                           "execute statement ('%1') (%2); end")
                .arg(insertText("ADMINISTER_MASTER", headNames), headValues.join(u','));
    QStringList lineNames;
    for (const Column& column : kLineColumns)
        lineNames << QString::fromLatin1(column.name);
    const QString lineInsert = insertText("ADMINISTER_SUB", lineNames);
    for (int slot = 0; slot < slotCount; ++slot) {
        const QString p = linePrefix(slot);
        declared << QStringLiteral("%1USED smallint = :%1USED").arg(p);
        QStringList values;
        for (const QString& name : std::as_const(lineNames)) {
            declared << QStringLiteral("%1%2 type of column ADMINISTER_SUB.%2 = :%1%2").arg(p, name);
            values << p + name;
        }
        body << QStringLiteral("if (%1USED = 1) then execute statement ('%2') (%3);")
                    .arg(p, lineInsert, values.join(u','));
    }
    return QStringLiteral("execute block (%1) as begin %2 end")
        .arg(declared.join(QStringLiteral(", ")), body.join(u' '));
}

const QString kDeleteHeader = QStringLiteral("DELETE FROM ADMINISTER_MASTER WHERE MASTERBILLID = :MASTERBILLID");
const QString kPostedToSale = QStringLiteral("SELECT COUNT(*) AS N FROM POSTOSALE WHERE MASTERBILLID = :MASTERBILLID");

// A stored value as a number the way the save writes it: through its text with 15 significant digits; an empty
// value gives fallback.
double numberThroughText(const QVariant& value, double fallback)
{
    if (value.isNull() || !value.isValid())
        return fallback;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text.trimmed().isEmpty())
            return fallback;
        return data::numfmt::strToFloat(text);
    }
    return data::numfmt::strToFloat(data::numfmt::floatToStr(value.toDouble()));
}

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

data::Field& lineField(data::Dataset& lines, const char* column)
{
    return lines.fieldByName(QString::fromLatin1(column));
}

} // namespace

// The columns the save reads and writes besides the header's own fields, looked up once.
struct BillSaving::Columns {
    Columns(data::Dataset& master, data::Dataset& lines)
        : PROD_ID(lineField(lines, "PROD_ID")), PACK_QTY(lineField(lines, "PACK_QTY")),
          DISCOUNT(lineField(lines, "DISCOUNT")), U_PRICE(lineField(lines, "U_PRICE")),
          SALE_PRICE(lineField(lines, "SALE_PRICE")), ORDER_QTY(lineField(lines, "ORDER_QTY"))
    {
        for (const Column& column : kHeaderColumns)
            header.push_back(&master.fieldByName(QString::fromLatin1(column.name)));
        for (const Column& column : kLineColumns)
            line.push_back(lineField(lines, column.name).index());
        for (const char* column : {"MASTERBILLID", "STOCK_ID", "FLAG", "CUST_ID", "BILL_DATE"})
            fromHeader.push_back({&lineField(lines, column), &master.fieldByName(QString::fromLatin1(column))});
    }

    data::Field& PROD_ID;
    data::Field& PACK_QTY;
    data::Field& DISCOUNT;
    data::Field& U_PRICE;
    data::Field& SALE_PRICE;
    data::Field& ORDER_QTY;
    std::vector<data::Field*> header;   // the fields of kHeaderColumns, in its order
    std::vector<int> line;              // the line list's index of each kLineColumns entry
    // Line columns that every line takes over from the header when it is re-posted: (line field, header field).
    std::vector<std::pair<data::Field*, data::Field*>> fromHeader;
};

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

BillSaving::~BillSaving() = default;

void BillSaving::attach()
{
    data::Dataset& master = *m_context.master;
    m_head = std::make_unique<MasterFields>(master);
    m_columns = std::make_unique<Columns>(master, *m_context.lines);
    master.beforePost = [this](data::Dataset& d) { CDS_SaleMasterBeforePost(d); };
    master.afterPost = [this](data::Dataset& d) { CDS_SaleMasterAfterPost(d); };
    master.beforeDelete = [this](data::Dataset& d) { CDS_SaleMasterBeforeDelete(d); };
    master.afterDelete = [this](data::Dataset& d) { CDS_SaleMasterAfterDelete(d); };
    master.afterCancel = [this](data::Dataset& d) { CDS_SaleMasterAfterCancel(d); };
}

void BillSaving::refuseAfterLoss()
{
    m_view.setBusy(false);
    refuse(texts::kConnectionLost);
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
    const int prodId = m_columns->PROD_ID.index();
    for (int row = 0; row < lines.recordCount(); ++row) {
        if (!lines.valueAt(row, prodId).toString().isEmpty())
            return true;
    }
    return false;
}

void BillSaving::CDS_SaleMasterBeforePost(data::Dataset& master)
{
    MasterFields& h = *m_head;
    if (h.SALES_NAME.asString().isEmpty())
        refuse(texts::kNoSalesperson);
    if (h.STOCK_ID.asString().isEmpty())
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

    if (h.SALES_ID.asString().isEmpty())
        h.SALES_ID.setValue(m_context.host.userId);
    h.BILL_DATE.setValue(billDateText(billDate));
    try {
        numberAndSave(master);
    } catch (const data::DbError& e) {
        if (!e.isConnectionLost())
            throw;
        refuseAfterLoss();
    }
}

void BillSaving::numberAndSave(data::Dataset& master)
{
    MasterFields& h = *m_head;
    data::Dataset& lines = *m_context.lines;
    // One transaction carries the whole save in two statements: the first draws a new bill's number (in a
    // transaction of its own inside it, committed at once as a draw always was) and reads every line's stock and
    // cost for the re-post's checks; the second writes the bill.
    // A transaction that only starts has sent nothing: one that finds the connection gone starts on a new
    // attachment (the data layer's reconnection rule), so a save after a restart goes on with the same F8.
    data::Transaction transaction(*m_context.writing);
    QString drawDate;
    if (master.state() == data::DatasetState::Insert) {
        const QString date = h.BILL_DATE.asString();
        if (m_pendingNumber.isEmpty() || m_pendingDate != date)
            drawDate = date;
    }
    QStringList prodIds;
    const int prodId = m_columns->PROD_ID.index();
    for (int row = 0; row < lines.recordCount(); ++row)
        prodIds << lines.valueAt(row, prodId).toString();
    // The lines take the header's warehouse when they are re-posted below.
    const QString stockId = h.STOCK_ID.asString();
    const BillNumbering::SaveReads reads = m_numbering.drawWithChecks(drawDate, prodIds, stockId);
    if (!drawDate.isEmpty()) {
        m_pendingNumber = reads.number;
        m_pendingDate = drawDate;
    }
    if (master.state() == data::DatasetState::Insert)
        h.MASTERBILLID.setValue(m_pendingNumber);

    {
        // Each post of the re-post checks its line against what was just read, in the order it always did.
        struct ForgetChecks {
            BillContext& context;
            ~ForgetChecks()
            {
                if (context.forgetRepostChecks)
                    context.forgetRepostChecks();
            }
        } forgetChecks{m_context};
        if (m_context.useRepostChecks)
            m_context.useRepostChecks(reads.stockAndCost, stockId);
        repostLines(master);
    }

    h.CHG_DATE.setValue(billDateText(m_header.today()));
    h.CHG_USER.setValue(m_context.host.userId);
    // TOTAL_MONEY is up to date: the re-post has just recomputed the totals.
    const arithmetic::Settlement settled =
        arithmetic::settlement(h.TOTAL_MONEY.asFloat(), h.TOTAL_DISCOUNT.asFloat(), h.NOW_REC.asFloat());
    h.SURPLUS.setValue(settled.outstanding);
    h.RECED_AMT.setValue(settled.received);

    // Written here rather than after the post, so that a failed write leaves the bill visibly unsaved.
    m_view.setBusy(true);
    try {
        saveBill(master);
        transaction.commit();
    } catch (...) {
        m_view.setBusy(false);
        throw;
    }
    m_view.setBusy(false);
}

void BillSaving::repostLines(data::Dataset&)
{
    data::Dataset& lines = *m_context.lines;
    Columns& c = *m_columns;
    // The line list's after-post rule works the bill's totals out over every line. Run after each line that would
    // make the re-post quadratic in the bill's size: it runs once, after the last line posted.
    auto afterPost = std::exchange(lines.afterPost, nullptr);
    bool posted = false;
    lines.afterPost = [&posted](data::Dataset&) { posted = true; };
    const auto settleTotals = [&] {
        lines.afterPost = afterPost;
        if (posted && afterPost)
            afterPost(lines);
    };
    lines.first();
    lines.disableControls();
    try {
        while (!lines.eof()) {
            lines.edit();
            for (const auto& [line, header] : c.fromHeader)
                line->setValue(header->value());
            if (c.PACK_QTY.isNull())
                c.PACK_QTY.setValue(1.0);
            if (c.DISCOUNT.asString().isEmpty())
                c.DISCOUNT.setValue(arithmetic::priceRatioText(c.U_PRICE.asFloat(), c.SALE_PRICE.asFloat()));
            if (c.ORDER_QTY.isNull())
                c.ORDER_QTY.setValue(0.0);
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
        settleTotals();
        lines.enableControls();
        throw;
    }
    settleTotals();
    lines.enableControls();
}

void BillSaving::saveBill(data::Dataset&)
{
    data::Dataset& lines = *m_context.lines;
    if (lines.isEmpty())
        return;
    const QString number = m_head->MASTERBILLID.asString();
    const QDate shownAccount = m_view.shownAccountDate();
    const QString accountDate = shownAccount.isValid() ? billDateText(shownAccount) : m_head->ACC_DATE.asString();

    // In the save's transaction, which numberAndSave() commits.
    {
        const int prodId = m_columns->PROD_ID.index();
        const QString billDate = m_head->BILL_DATE.asString();
        std::vector<int> stored;
        for (int row = 0; row < lines.recordCount(); ++row) {
            if (!lines.valueAt(row, prodId).toString().isEmpty())
                stored.push_back(row);
        }
        // The header goes with the first block, which also clears the bill's old rows; always one block at least.
        std::size_t next = 0;
        bool head = true;
        while (head || next < stored.size()) {
            const std::size_t count = std::min<std::size_t>(kLinesPerBlock, stored.size() - next);
            int slotCount = kLinesPerBlock;
            for (int size : kSlotSizes) {
                if (std::size_t(size) >= count) {
                    slotCount = size;
                    break;
                }
            }
            m_sqlSub.setSql(saveBlock(slotCount));
            m_sqlSub.setParam(QStringLiteral("WRITE_HEAD"), head ? 1 : 0);
            m_sqlSub.setParam(QStringLiteral("BILL_ID"), number);
            for (std::size_t i = 0; i < std::size(kHeaderColumns); ++i) {
                const Column& column = kHeaderColumns[i];
                m_sqlSub.setParam(QStringLiteral("H_") + QString::fromLatin1(column.name),
                                  written(m_columns->header[i]->value(), column.write, {}, accountDate));
            }
            for (int slot = 0; slot < slotCount; ++slot) {
                const QString p = linePrefix(slot);
                const bool used = std::size_t(slot) < count;
                m_sqlSub.setParam(p + QStringLiteral("USED"), used ? 1 : 0);
                for (std::size_t i = 0; i < std::size(kLineColumns); ++i) {
                    const Column& column = kLineColumns[i];
                    QVariant value;
                    if (used)
                        value = written(lines.valueAt(stored[next + slot], m_columns->line[i]), column.write, billDate,
                                        accountDate);
                    m_sqlSub.setParam(p + QString::fromLatin1(column.name), value);
                }
            }
            m_sqlSub.execute();
            next += count;
            head = false;
        }
    }
}

void BillSaving::CDS_SaleMasterAfterPost(data::Dataset&)
{
    m_pendingNumber.clear();
    // The lines just written become the list's base, so a later cancel goes back to what is stored.
    m_context.lines->markChangesWritten();
    m_view.setTerminalReadEnabled(false);
}

void BillSaving::CDS_SaleMasterBeforeDelete(data::Dataset&)
{
    if (!m_context.messages->confirm(texts::kConfirmDelete))
        throw data::Abort();
    const QString number = m_head->MASTERBILLID.asString();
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
    m_pendingNumber.clear();
    m_context.lines->cancelUpdates();
    m_view.setTerminalReadEnabled(false);
}

} // namespace bill
