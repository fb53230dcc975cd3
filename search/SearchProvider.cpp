// Rows of a search dialog's list: a select on the reading connection with its values bound as parameters.
#include "search/SearchProvider.h"

#include "data/Errors.h"

namespace search {

SearchProvider::SearchProvider(data::Connection& connection) : data::SqlProvider(connection) {}

void SearchProvider::apply(const QList<data::RowChange>& changes)
{
    if (!changes.isEmpty())
        throw data::DatasetError(QStringLiteral("The search list cannot be written"));
}

} // namespace search
