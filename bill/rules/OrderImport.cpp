// Filling a bill from an open sales order: the SOURCEID validation of the bill header.
#include "bill/rules/OrderImport.h"

#include "bill/rules/HeaderRules.h"
#include "data/Dataset.h"
#include "data/Errors.h"
#include "data/Query.h"
#include "data/Variant.h"
#include "frame/Messages.h"

#include <QScopeGuard>

namespace bill {

namespace {

// The order's own line values win over its header's where both have a column: only CUST_ID is read from the
// header. A line with no QTY or OUT_QTY recorded is not open (the comparison is unknown).
const QString kOpenLines = QStringLiteral(
    "SELECT M.CUST_ID, S.TEMPPRODID, S.V_UNIT, S.V_QTY, S.B_PRICE, S.U_DIS\n"
    "FROM ORDER_MASTER M JOIN ORDER_SUB S ON S.MASTERBILLID = M.MASTERBILLID\n"
    "WHERE M.MASTERBILLID = :SOURCEID AND M.DISABLE_FLAG = 'False' AND S.OUT_QTY < S.QTY");
const QString kOfCustomer = QStringLiteral("\nAND M.CUST_ID = :CUST_ID");

const char kNullToText[] = "Could not convert variant of type (Null) into type (String)";

// Passes everything on to the user and remembers the last text shown: a refusal shows its message before it
// abandons the assignment.
class ShownTexts : public frame::Messages {
public:
    explicit ShownTexts(frame::Messages& user) : m_user(user) {}
    void plain(const QString& text) override { m_last = text; m_user.plain(text); }
    void warning(const QString& text) override { m_last = text; m_user.warning(text); }
    bool confirm(const QString& text) override { return m_user.confirm(text); }
    bool confirmDefaultNo(const QString& text) override { return m_user.confirmDefaultNo(text); }
    void error(const QString& text) override { m_last = text; m_user.error(text); }
    const QString& last() const { return m_last; }

private:
    frame::Messages& m_user;
    QString m_last;
};

QString text(const QVariant& value)
{
    if (value.isNull())
        throw data::ConversionError(QString::fromLatin1(kNullToText));
    return value.toString();
}

} // namespace

QList<OpenOrderLine> readOpenOrderLines(data::Query& query, const QString& orderId, const QString& custId)
{
    query.setSql(custId.isEmpty() ? kOpenLines : kOpenLines + kOfCustomer);
    query.setParam(QStringLiteral("SOURCEID"), orderId);
    if (!custId.isEmpty())
        query.setParam(QStringLiteral("CUST_ID"), custId);
    QList<OpenOrderLine> rows;
    try {
        for (query.open(); !query.eof(); query.next()) {
            rows.append({query.asString(QStringLiteral("CUST_ID")), query.value(QStringLiteral("TEMPPRODID")),
                         query.value(QStringLiteral("V_UNIT")), query.value(QStringLiteral("V_QTY")),
                         query.value(QStringLiteral("B_PRICE")), query.value(QStringLiteral("U_DIS"))});
        }
    } catch (...) {
        query.close();
        throw;
    }
    query.close();
    return rows;
}

OrderImport::OrderImport(BillContext& context, HeaderRules& header) : m_context(context), m_header(header) {}

void OrderImport::attach()
{
    m_context.master->fieldByName(QStringLiteral("SOURCEID")).onValidate = [this](data::Field& f) {
        CDS_SaleMasterSOURCEIDValidate(f);
    };
}

void OrderImport::CDS_SaleMasterSOURCEIDValidate(data::Field& field)
{
    if (m_header.isCopying())
        return;
    m_refusal.reset();
    frame::Messages* const user = m_context.messages;
    ShownTexts shown(*user);
    m_context.messages = &shown;
    const auto restore = qScopeGuard([this, user] { m_context.messages = user; });
    try {
        importLines(field);
    } catch (const data::Abort&) {
        m_refusal = Refusal{field.asString(), shown.last(), false};
        throw;
    } catch (const data::Error& e) {
        m_refusal = Refusal{field.asString(), e.message(), true};
        throw;
    }
}

void OrderImport::repeatRefusal(const QString& orderId) const
{
    if (!m_refusal || m_refusal->orderId != orderId)
        return;
    if (m_refusal->isError)
        throw data::Error(m_refusal->text);
    if (!m_refusal->text.isEmpty())
        m_context.messages->warning(m_refusal->text);
    throw data::Abort();
}

void OrderImport::importLines(data::Field& field)
{
    data::Dataset& master = *field.dataset();
    data::Field& customer = master.fieldByName(QStringLiteral("CUST_ID"));
    // Read whole before anything is assigned: the customer validation reuses the window's scratch statement.
    const QList<OpenOrderLine> rows = readOpenOrderLines(*m_context.query1, field.asString(), customer.asString());

    // A bill without customer takes the order's; with no open line that is an empty customer, which the
    // customer validation refuses, and the order number with it.
    if (customer.asString().isEmpty())
        customer.setAsString(rows.isEmpty() ? QString() : rows.first().custId);
    for (const OpenOrderLine& row : rows)
        appendLine(row);
}

void OrderImport::appendLine(const OpenOrderLine& row)
{
    data::Dataset& lines = *m_context.lines;
    // Appending stores the line before it, through its posting checks.
    lines.append();
    lines.fieldByName(QStringLiteral("TEMPPRODID")).setAsString(row.tempProdId.toString());
    // The order's unit, quantity and prices are taken over only under the two schemes that resolve codes into
    // products and units; any other takes the product alone.
    const ProdCode scheme = m_context.params.prodCode;
    if (scheme != ProdCode::ByCodeAndPack && scheme != ProdCode::BySalesBarcode)
        return;
    // The unit first (it prices the unit from the resolved unit price) and the quantity; then the order's discount
    // and last the order's price before discount, whose rule prices the line from both in the order's unit. The
    // other way round the discount would reprice the line from the product's own base-unit price, and a pack
    // would go at the price of a piece.
    lines.fieldByName(QStringLiteral("V_UNIT")).setAsString(text(row.unit));
    lines.fieldByName(QStringLiteral("V_QTY")).setAsFloat(data::variantToDouble(row.quantity));
    lines.fieldByName(QStringLiteral("U_DIS")).setAsFloat(data::variantToDouble(row.discount));
    lines.fieldByName(QStringLiteral("B_PRICE")).setAsFloat(data::variantToDouble(row.basePrice));
}

} // namespace bill
