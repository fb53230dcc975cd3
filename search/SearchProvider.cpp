// Rows of a search dialog's list: a select on the reading connection with its values bound as parameters.
#include "search/SearchProvider.h"

#include "data/Connection.h"
#include "data/Errors.h"
#include "data/FbCursor.h"
#include "data/Field.h"

namespace search {

namespace {

class ParamCursor : public data::RowCursor {
public:
    ParamCursor(data::Connection::Impl& connection, const QString& text, const QHash<QString, QVariant>& params)
        : m_cursor(connection, text, params, data::FbCursor::Mode::Open)
    {
    }
    QList<data::FieldDef> columns() const override { return m_cursor.fieldDefs(); }
    std::optional<QVector<QVariant>> fetch() override { return m_cursor.fetch(); }

private:
    data::FbCursor m_cursor;
};

} // namespace

SearchProvider::SearchProvider(data::Connection& connection) : m_connection(connection) {}

std::unique_ptr<data::RowCursor> SearchProvider::open(const QString& commandText)
{
    m_connection.open();
    return std::make_unique<ParamCursor>(*m_connection.impl(), commandText, m_params);
}

void SearchProvider::apply(const QList<data::RowChange>& changes)
{
    if (!changes.isEmpty())
        throw data::DatasetError(QStringLiteral("The search list cannot be written"));
}

} // namespace search
