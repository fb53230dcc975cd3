// A dataset stand-in whose dump is the grid model's rows.
#include "FakeDataset.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardItemModel>

namespace fake {

// Reads the grid's model afresh on each dump, so edits made in the grid show up at once. The model
// is borrowed and must outlive this object.
FakeDataset::FakeDataset(QStandardItemModel* rows, QObject* parent) : QObject(parent), m_rows(rows)
{
    setObjectName(QStringLiteral("CDS_Lines"));
}

QString FakeDataset::dumpJson() const
{
    QJsonArray rows;
    for (int r = 0; r < m_rows->rowCount(); ++r) {
        QJsonObject row;
        const QString id = m_rows->item(r, 0)->text();
        // An empty product becomes JSON null, not "".
        row.insert(QStringLiteral("PROD_ID"), id.isEmpty() ? QJsonValue() : QJsonValue(id));
        // Text that is no number dumps as 0.
        row.insert(QStringLiteral("V_QTY"), m_rows->item(r, 1)->text().toDouble());
        rows.append(row);
    }
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("state"), QStringLiteral("browse")}, {QStringLiteral("rows"), rows}})
            .toJson(QJsonDocument::Compact));
}

} // namespace fake
