// Where the bill list and the line list read their rows from; neither writes: bills are written by the save.
#include "bill/rules/BillProviders.h"

#include "data/Field.h"
#include "data/Query.h"
#include "data/SqlProvider.h"

#include <optional>

namespace bill {

namespace {

data::FieldType typeOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return data::FieldType::Float;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short: return data::FieldType::Integer;
    default: return data::FieldType::Text;
    }
}

// A one-pass cursor over an opened direct statement; the first row is read at once so the column types are known.
class EmptyCursor : public data::RowCursor {
public:
    explicit EmptyCursor(const QStringList& names)
    {
        for (const QString& name : names) {
            data::FieldDef def;
            def.name = name;
            def.type = data::FieldType::Text;
            m_columns << def;
        }
    }
    QList<data::FieldDef> columns() const override { return m_columns; }
    std::optional<QVector<QVariant>> fetch() override { return std::nullopt; }

private:
    QList<data::FieldDef> m_columns;
};

class QueryCursor : public data::RowCursor {
public:
    explicit QueryCursor(std::unique_ptr<data::Query> query) : m_query(std::move(query))
    {
        m_names = m_query->columnNames();
        for (const QString& name : m_names) {
            data::FieldDef def;
            def.name = name;
            def.type = m_query->eof() ? data::FieldType::Text : typeOf(m_query->value(name));
            m_columns << def;
        }
    }

    QList<data::FieldDef> columns() const override { return m_columns; }

    std::optional<QVector<QVariant>> fetch() override
    {
        if (m_query->eof())
            return std::nullopt;
        QVector<QVariant> row;
        row.reserve(m_names.size());
        for (const QString& name : m_names)
            row << m_query->value(name);
        m_query->next();
        return row;
    }

private:
    std::unique_ptr<data::Query> m_query;
    QStringList m_names;
    QList<data::FieldDef> m_columns;
};

} // namespace

BillLinesProvider::BillLinesProvider(data::Connection& reading) : m_reading(reading) {}

QString BillLinesProvider::commandText()
{
    return QStringLiteral("select * from ADMINISTER_SUB where MASTERBILLID = :MASTERBILLID order by KEYINTIME");
}

std::unique_ptr<data::RowCursor> BillLinesProvider::open(const QString&)
{
    // A new bill's empty list costs no round trip once the statement's columns are known: as an empty result
    // gives them, all text.
    if (m_number.isNull() && !m_columnNames.isEmpty())
        return std::make_unique<EmptyCursor>(m_columnNames);
    auto query = std::make_unique<data::Query>(m_reading, QStringLiteral("CDS_SaleSubQuery"));
    query->setSql(commandText());
    query->setParam(QStringLiteral("MASTERBILLID"), m_number.isNull() ? QStringLiteral("") : m_number);
    query->open();
    m_columnNames = query->columnNames();
    return std::make_unique<QueryCursor>(std::move(query));
}

BillListProvider::BillListProvider(data::Connection& reading) : m_reader(std::make_unique<data::SqlProvider>(reading))
{
    // The same rows as the layout's statement, in the same order.
    m_reader->setKeyedReads(QStringLiteral("select * from ADMINISTER_MASTER"), {}, QStringLiteral("MASTERBILLID"));
}

BillListProvider::~BillListProvider() = default;

std::unique_ptr<data::RowCursor> BillListProvider::open(const QString& commandText)
{
    return m_reader->open(commandText);
}

data::KeyedReads* BillListProvider::keyedReads()
{
    return m_reader->keyedReads();
}

} // namespace bill
