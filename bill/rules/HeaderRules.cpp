// The rules of the bill header: new-bill defaults, the date, customer, salesperson and project validations,
// the settled-bill guard, keeping the line list on the current bill, and copying a bill.
#include "bill/rules/HeaderRules.h"

#include "bill/MasterFields.h"
#include "bill/Texts.h"
#include "bill/arithmetic/BillArithmetic.h"
#include "bill/rules/BillNumbering.h"
#include "bill/rules/BillProviders.h"
#include "bill/rules/HeaderView.h"
#include "data/Dataset.h"
#include "data/Errors.h"
#include "data/NumberFormat.h"
#include "data/Query.h"
#include "frame/Messages.h"

namespace bill {

namespace {

const QString kCustomerById = QStringLiteral("SELECT * FROM CUSTOMER WHERE CUST_ID = :CUST_ID");
const QString kEmployeeName =
    QStringLiteral("SELECT EMPLOYEE_NAME FROM EMPLOYEE WHERE EMPLOYEE_ID = :EMPLOYEE_ID");
const QString kProjectName = QStringLiteral("SELECT PROJ_NAME FROM PROJ_ITEM WHERE PROJ_ID = :PROJ_ID");

// The customer's discount: an empty or non-numeric value means no discount.
double customerDiscount(const QVariant& value)
{
    // Only missing or unreadable values fall back to 100. A stored 0 is a number and comes back as
    // 0, and the text "95" gives 95.
    if (value.isNull() || !value.isValid())
        return 100;
    if (value.typeId() == QMetaType::QString)
        return data::numfmt::toDouble(value.toString()).value_or(100);
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? number : 100;
}

} // namespace

// Month and day are zero-padded, so the result has the ten-character shape isBillDateText accepts.
// An invalid date gives an empty string.
QString billDateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

// Checks the shape first and the calendar last. Empty text passes, so a caller that needs a date
// has to test for that itself, as the before-post checks do.
bool isBillDateText(const QString& text)
{
    if (text.isEmpty())
        return true;
    // The length is tested first, which keeps the fixed positions read here and in the loop below
    // within the text.
    if (text.size() != 10 || text[4] != u'/' || text[7] != u'/')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    // Text of the right shape can still name no real day: 2023/02/30 gets this far and is rejected
    // here.
    return QDate::fromString(text, QStringLiteral("yyyy/MM/dd")).isValid();
}

HeaderRules::HeaderRules(BillContext& context, HeaderView& view, BillNumbering& numbering, BillLinesProvider& lines)
    : m_context(context), m_view(view), m_numbering(numbering), m_lines(lines)
{
}

HeaderRules::~HeaderRules() = default;

// Has to run before the header list is used, because it builds m_fields, which the handlers
// dereference. They also capture this object, so it must outlive their use. BillSaving::attach
// hangs its handlers on other events of the same list, so neither replaces the other's.
void HeaderRules::attach()
{
    data::Dataset& master = *m_context.master;
    m_fields = std::make_unique<MasterFields>(master);
    MasterFields& h = *m_fields;
    master.onNewRecord = [this](data::Dataset& d) { CDS_SaleMasterNewRecord(d); };
    master.afterInsert = [this](data::Dataset& d) { CDS_SaleMasterAfterInsert(d); };
    master.beforeEdit = [this](data::Dataset& d) { CDS_SaleMasterBeforeEdit(d); };
    master.beforeOpen = [this](data::Dataset& d) { CDS_SaleMasterBeforeOpen(d); };
    master.afterOpen = [this](data::Dataset& d) { CDS_SaleMasterAfterOpen(d); };
    master.afterScroll = [this](data::Dataset& d) { CDS_SaleMasterAfterScroll(d); };
    h.BILL_DATE.onValidate = [this](data::Field& f) { CDS_SaleMasterBILL_DATEValidate(f); };
    h.ACC_DATE.onValidate = [this](data::Field& f) { CDS_SaleMasterACC_DATEValidate(f); };
    h.CUST_ID.onValidate = [this](data::Field& f) { CDS_SaleMasterCUST_IDValidate(f); };
    h.SALES_ID.onValidate = [this](data::Field& f) { CDS_SaleMasterSALES_IDValidate(f); };
    h.PROJ_ID.onValidate = [this](data::Field& f) { CDS_SaleMasterPROJ_IDValidate(f); };
}

// Does not return: the Abort ends the calling handler, so statements after a call run only when
// nothing was refused.
void HeaderRules::refuse(const QString& message)
{
    m_context.messages->warning(message);
    throw data::Abort();
}

void HeaderRules::CDS_SaleMasterNewRecord(data::Dataset&)
{
    MasterFields& h = *m_fields;
    // The date comes first: its validation puts the placeholder number in place and sets ACC_DATE.
    h.BILL_DATE.setValue(billDateText(today()));
    h.FLAG.setValue(texts::kFlagSales);
    h.STOCK_ID.setValue(m_context.host.stockId);
    h.STORE_ID.setValue(m_context.host.storeId);
    for (data::Field* total : {&h.TOTAL_AMT, &h.TOTAL_TAX, &h.TOTAL_MONEY})
        total->setValue(0.0);
    h.CHG_USER.setValue(m_context.host.userId);
    h.FR_FLAG.setValue(texts::kDeliverySelf);
    // The discount and the receipt go into the settlement worked out at the save, so a new bill
    // starts them at 0 rather than empty.
    for (data::Field* amount : {&h.TOTAL_DISCOUNT, &h.NOW_REC, &h.RECED_AMT, &h.SURPLUS, &h.TOTAL_AMT, &h.TOTAL_TAX,
                                &h.TOTAL_MONEY})
        amount->setValue(0.0);
    m_view.setTerminalReadEnabled(false);
    m_view.setProjectName(QString());
}

void HeaderRules::CDS_SaleMasterAfterInsert(data::Dataset&)
{
    MasterFields& h = *m_fields;
    for (data::Field* total : {&h.TOTAL_AMT, &h.TOTAL_TAX, &h.TOTAL_MONEY})
        total->setValue(0.0);
    // A new header stands for no stored bill: its line list starts empty.
    reloadLines();
}

// Works the outstanding amount out again from the total, discount and receipt, the fields the save
// also settles from, and refuses the edit when SURPLUS differs. The expected amount is a whole
// number, so the comparison is exact: a SURPLUS of 750.5 can never match and blocks the edit.
void HeaderRules::CDS_SaleMasterBeforeEdit(data::Dataset&)
{
    const MasterFields& h = *m_fields;
    const qint64 expected =
        arithmetic::outstandingAmount(h.TOTAL_MONEY.asFloat(), h.TOTAL_DISCOUNT.asFloat(), h.NOW_REC.asFloat());
    // Only a receipt posted against the bill from outside changes SURPLUS away from what the save stored.
    if (h.SURPLUS.asFloat() != static_cast<double>(expected))
        refuse(texts::kBillSettled);
}

// Cleared before the open and set again only in the after-open handler, so an open that fails in
// between leaves the flag false.
void HeaderRules::CDS_SaleMasterBeforeOpen(data::Dataset&)
{
    m_headerOpened = false;
}

void HeaderRules::CDS_SaleMasterAfterOpen(data::Dataset&)
{
    m_headerOpened = true;
    reloadLines();
}

void HeaderRules::CDS_SaleMasterAfterScroll(data::Dataset&)
{
    reloadLines();
}

void HeaderRules::reloadLines()
{
    data::Dataset& lines = *m_context.lines;
    lines.close();
    // A header being inserted stands for no stored bill (its number is a placeholder until the save draws one).
    const QVariant number = m_fields->MASTERBILLID.value();
    const bool stored = m_context.master->state() != data::DatasetState::Insert && !number.isNull();
    m_lines.setBillNumber(stored ? number.toString() : QString());
    lines.setCommandText(BillLinesProvider::commandText());
    lines.open();
}

void HeaderRules::CDS_SaleMasterBILL_DATEValidate(data::Field& field)
{
    data::Dataset& master = *field.dataset();
    const QString date = field.asString();
    if (!isBillDateText(date))
        refuse(texts::kBadBillDate);
    // An existing bill keeps its number whatever its date becomes.
    if (master.state() != data::DatasetState::Insert)
        return;
    // The real number is drawn by BillSaving when the bill is saved, so changing the date of an
    // unsaved bill draws none.
    m_fields->MASTERBILLID.setValue(texts::kNumberPlaceholder);
    // An empty date can never be saved; it gets no counter row.
    if (!date.isEmpty())
        m_numbering.ensureCounterRow(date);
    // Runs on each change of a new bill's date, so an accounting date typed earlier is
    // overwritten. The assignment also passes through the ACC_DATE validation.
    m_fields->ACC_DATE.setValue(date);
}

// An empty accounting date passes here; the before-post check refuses an existing bill that shows
// none.
void HeaderRules::CDS_SaleMasterACC_DATEValidate(data::Field& field)
{
    if (!isBillDateText(field.asString()))
        refuse(texts::kBadAccountDate);
}

void HeaderRules::CDS_SaleMasterCUST_IDValidate(data::Field& field)
{
    MasterFields& h = *m_fields;
    data::Query& query = *m_context.query1;
    query.setSql(kCustomerById);
    query.setParam(QStringLiteral("CUST_ID"), field.value());
    query.open();
    // Everything needed is copied out and the query closed before any header field is set: setting
    // SALES_ID runs its validation, which puts another statement into the same query1.
    const QString custId = query.asString(QStringLiteral("CUST_ID"));
    const QString state = query.asString(QStringLiteral("STATE"));
    const double discount = customerDiscount(query.value(QStringLiteral("U_DIS")));
    const QString custName = query.asString(QStringLiteral("CUST_NAME"));
    const QString taxKind = query.asString(QStringLiteral("TAX_KIND"));
    const QString priceFlag = query.asString(QStringLiteral("PRICE_FLAG"));
    const QString salesId = query.asString(QStringLiteral("SALES_ID"));
    const QString address = query.asString(QStringLiteral("FREI_ADD"));
    const QString phone = query.asString(QStringLiteral("TEL_1"));
    query.close();

    if (custId.isEmpty()) {
        m_view.setTerminalReadEnabled(false);
        refuse(texts::kCustomerUnknown);
    }
    // Both refusals come before the first assignment below, so a rejected customer leaves the
    // name, discount, tax kind and delivery details of the header untouched.
    if (state == texts::kCustomerStoppedState)
        refuse(texts::kCustomerStopped);

    h.U_DIS.setValue(discount);
    h.CUST_NAME.setValue(custName);
    // TAX_KIND before anything that reads the tax kind; SALES_ID runs the salesperson validation.
    h.TAX_KIND.setValue(taxKind);
    h.PRICE_FLAG.setValue(priceFlag);
    h.SALES_ID.setValue(salesId);
    // The recipient starts as the customer itself, replacing any name, address or phone entered
    // before the customer was changed.
    h.REC_MEM.setValue(custName);
    h.REC_ADD.setValue(address);
    h.REC_PHONE.setValue(phone);
    // Allowed once a customer is accepted; a new record, a completed post and a cancel switch it
    // off again.
    m_view.setTerminalReadEnabled(true);
}

void HeaderRules::CDS_SaleMasterSALES_IDValidate(data::Field& field)
{
    data::Query& query = *m_context.query1;
    query.setSql(kEmployeeName);
    query.setParam(QStringLiteral("EMPLOYEE_ID"), field.value());
    query.open();
    // Read before the close. An employee row with an empty name counts as found; the empty name is
    // then stored and the save refuses it.
    const bool found = !query.eof();
    const QString name = query.asString(QStringLiteral("EMPLOYEE_NAME"));
    query.close();
    // An unknown salesperson is no error here: the save refuses a bill without a salesperson name.
    if (found)
        m_fields->SALES_NAME.setValue(name);
}

QString HeaderRules::projectName(const QString& projectId)
{
    // No project: nothing to look up (the save stores an empty id as ''), and no round trip spent on it.
    if (projectId.isEmpty())
        return QString();
    data::Query& query = *m_context.query1;
    query.setSql(kProjectName);
    query.setParam(QStringLiteral("PROJ_ID"), projectId);
    query.open();
    const QString name = query.asString(QStringLiteral("PROJ_NAME"));
    query.close();
    return name;
}

// Covers typing and copying, when the header is being edited or inserted. refreshProjectName does
// the same lookup for a header in browse state, so the two never both act.
void HeaderRules::CDS_SaleMasterPROJ_IDValidate(data::Field& field)
{
    if (field.dataset()->state() == data::DatasetState::Browse)
        return;
    m_view.setProjectName(projectName(field.asString()));
}

void HeaderRules::refreshProjectName()
{
    data::Dataset& master = *m_context.master;
    if (master.state() != data::DatasetState::Browse)
        return;
    m_view.setProjectName(projectName(m_fields->PROJ_ID.asString()));
}

// Leaves the header in insert state with the copied values and lines, not yet saved. False means
// either that the header was not in browse state and nothing changed, or that a validation refused
// a value; the new record then stays open, partly filled.
bool HeaderRules::copyCurrentBill()
{
    data::Dataset& master = *m_context.master;
    data::Dataset& lines = *m_context.lines;
    if (master.state() != data::DatasetState::Browse)
        return false;

    // Header and lines are read out in full before the insert, which moves to a new record and,
    // through the after-insert rule, reloads the line list.
    const QStringList columns = masterColumnNames();
    QStringList values;
    for (const QString& column : columns)
        values << master.fieldByName(column).asString();

    // Only stored fields are taken. Definitions and indexes are collected side by side, so the
    // values of each copied row line up with lineColumns.
    QList<data::FieldDef> lineColumns;
    QList<int> lineIndexes;
    for (int i = 0; i < lines.fieldCount(); ++i) {
        const data::Field& field = lines.field(i);
        if (field.kind() != data::FieldKind::Data)
            continue;
        lineColumns << field.def();
        lineIndexes << i;
    }
    QList<QVector<QVariant>> lineRows;
    for (int row = 0; row < lines.recordCount(); ++row) {
        QVector<QVariant> values;
        for (int index : lineIndexes)
            values << lines.valueAt(row, index);
        lineRows << values;
    }

    master.insert();
    // While the copy fills the header, SOURCEID is taken over as a value: the order is not imported again.
    struct Copying {
        // The destructor clears the flag on every way out, including the early return and an
        // exception other than Abort, which passes on to the caller.
        bool& flag;
        explicit Copying(bool& f) : flag(f) { flag = true; }
        ~Copying() { flag = false; }
    } copying(m_copying);
    // Columns that come after CUST_ID overwrite what its validation filled in, so the copy keeps
    // the source bill's own values there.
    try {
        // In the list's column order, each through its validation as if typed: the date brings the placeholder
        // back, the customer may refuse and end the copy there.
        for (int i = 0; i < columns.size(); ++i)
            master.fieldByName(columns[i]).setAsString(values[i]);
    } catch (const data::Abort&) {
        return false;
    }

    // The copied lines may still carry the source bill's number and date. The save's re-post
    // replaces these with the new header's, along with the warehouse, flag and customer.
    lines.close();
    lines.openWith(lineColumns, lineRows);
    return true;
}

} // namespace bill
