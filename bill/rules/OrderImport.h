// Filling a bill from an open sales order: the SOURCEID validation of the bill header.
#pragma once

#include "bill/BillContext.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace data {
class Field;
}

namespace bill {

class HeaderRules;

// One qualifying order line, as the import reads it before it touches the bill.
struct OpenOrderLine {
    QString custId;       // the order header's customer
    QVariant tempProdId;
    QVariant unit;        // V_UNIT
    QVariant quantity;    // V_QTY
    QVariant basePrice;   // B_PRICE
    QVariant discount;    // U_DIS
};

// The undelivered lines of the order `orderId` (of `custId` when that is not empty) whose header is not
// disabled, in the order the database returns them.
QList<OpenOrderLine> readOpenOrderLines(data::Query& query, const QString& orderId, const QString& custId);

class OrderImport {
public:
    // The copy of a bill takes SOURCEID over as a value: `header` tells when a copy runs.
    OrderImport(BillContext& context, HeaderRules& header);

    // Hangs the SOURCEID validation on the header list.
    void attach();

    // Every line is filled through the same column assignments a typed line gets, so each passes the same
    // rules; a refusal anywhere abandons the SOURCEID assignment where it stands.
    void CDS_SaleMasterSOURCEIDValidate(data::Field& field);

    // When `orderId` is the number whose import was refused last, shows that refusal again as it was shown and
    // abandons the caller (data::Abort after the warning, or the error itself); otherwise returns. A save asks
    // before it stores a refused number still standing in its box: storing it would import the order again,
    // adding once more the lines that came before the refusal.
    void repeatRefusal(const QString& orderId) const;

private:
    struct Refusal {
        QString orderId;
        QString text;
        bool isError = false;   // an error box (a conversion or database error), else a warning
    };

    void importLines(data::Field& field);
    void appendLine(const OpenOrderLine& row);

    BillContext& m_context;
    HeaderRules& m_header;
    std::optional<Refusal> m_refusal;
};

} // namespace bill
